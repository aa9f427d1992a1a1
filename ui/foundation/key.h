// Keys tell reconciliation which old element a new widget continues. A value key matches an
// equal value key of the same value type; a global key matches only itself and can find its
// element (and state) from anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
  static Key value(std::int64_t v) {
    Key k;
    k.v_ = v;
    return k;
  }
  static Key value(std::string v) {
    Key k;
    k.v_ = std::move(v);
    return k;
  }
  static Key value(const char* v) { return value(std::string(v)); }

  bool is_null() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_global() const { return std::holds_alternative<std::shared_ptr<GlobalKeyData>>(v_); }
  GlobalKeyData* global_data() const {
    auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&v_);
    return g ? g->get() : nullptr;
  }
  bool operator==(const Key& o) const { return v_ == o.v_; }
  std::size_t hash() const;
  std::string to_string() const;

 protected:
  explicit Key(std::shared_ptr<GlobalKeyData> g) : v_(std::move(g)) {}

 private:
  std::variant<std::monostate, std::int64_t, std::string, std::shared_ptr<GlobalKeyData>> v_;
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
