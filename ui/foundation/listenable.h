// Listenables: objects that tell registered listeners when they change.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::ui {

class Listenable {
 public:
  using ListenerId = std::uint64_t;
  virtual ~Listenable() = default;
  virtual ListenerId add_listener(std::function<void()> fn) = 0;
  virtual void remove_listener(ListenerId id) = 0;
};

// Calls its listeners in the order they were added; a listener added or removed while
// notifying takes effect from the next notification (removed ones are not called).
class ChangeNotifier : public Listenable {
 public:
  ListenerId add_listener(std::function<void()> fn) override;
  void remove_listener(ListenerId id) override;
  bool has_listeners() const;

 protected:
  void notify_listeners();

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> fn;
  };
  std::vector<Entry> listeners_;
  ListenerId next_id_ = 1;
  int notifying_ = 0;
  bool removed_while_notifying_ = false;
};

template <typename T>
class ValueNotifier : public ChangeNotifier {
 public:
  explicit ValueNotifier(T v) : value_(std::move(v)) {}
  const T& value() const { return value_; }
  // Notifies only when the value changes.
  void set_value(T v) {
    if (value_ == v) return;
    value_ = std::move(v);
    notify_listeners();
  }

 private:
  T value_;
};

}  // namespace velmora::ui
