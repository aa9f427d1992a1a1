// Keys tell reconciliation which old element a new widget continues. A value key matches an
// equal value key of the same value type; a global key matches only itself and can find its
// element (and state) from anywhere.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace velmora::ui {

class Element;

// The shared identity behind a GlobalKey; the element it is mounted at writes itself here.
struct GlobalKeyData {
  Element* element = nullptr;
  std::string debug_label;
};

class Key {
 public:
  Key() = default;
  Key(const Key& o) noexcept : node_(o.node_) {
    if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Key(Key&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Key& operator=(Key o) noexcept {
    std::swap(node_, o.node_);
    return *this;
  }
  ~Key() {
    if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }

  static Key value(std::int64_t v) { return Key(Value(v)); }
  static Key value(std::string v) { return Key(Value(std::move(v))); }
  static Key value(const char* v) { return value(std::string(v)); }

  bool is_null() const { return !node_; }
  bool is_global() const { return global_data() != nullptr; }
  GlobalKeyData* global_data() const {
    if (!node_) return nullptr;
    auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&node_->value);
    return g ? g->get() : nullptr;
  }
  bool operator==(const Key& o) const {
    if (node_ == o.node_) return true;
    return node_ && o.node_ && node_->value == o.node_->value;
  }
  std::size_t hash() const;
  std::string to_string() const;

 protected:
  explicit Key(std::shared_ptr<GlobalKeyData> g) : Key(Value(std::move(g))) {}

 private:
  using Value = std::variant<std::int64_t, std::string, std::shared_ptr<GlobalKeyData>>;
  struct Node {
    mutable std::atomic<std::size_t> refs{1};
    const Value value;
  };
  explicit Key(Value v) : node_(new Node{{1}, std::move(v)}) {}
  // Every widget has a key and few widgets set one: an unset key is one null pointer, and a set
  // one is shared between the copies of the widget's key, counted in the value's own block.
  const Node* node_ = nullptr;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const { return k.hash(); }
};

// A key unique by identity; copies share the identity. `current_element()` is null while no
// element is mounted with it.
class GlobalKey : public Key {
 public:
  explicit GlobalKey(std::string debug_label = {})
      : Key(std::make_shared<GlobalKeyData>(GlobalKeyData{nullptr, std::move(debug_label)})) {}
  Element* current_element() const { return global_data()->element; }
};

}  // namespace velmora::ui
