#include "ui/foundation/key.h"

#include <functional>

namespace velmora::ui {

std::size_t Key::hash() const {
  if (auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&v_)) {
    return std::hash<const void*>()(g->get());
  }
  if (auto* val = std::get_if<Value>(&v_)) {
    if (auto* i = std::get_if<std::int64_t>(val)) return std::hash<std::int64_t>()(*i) * 31 + 1;
    return std::hash<std::string>()(std::get<std::string>(*val)) * 31 + 2;
  }
  return 0;
}

std::string Key::to_string() const {
  if (auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&v_)) {
    return "[GlobalKey " + (*g)->debug_label + "]";
  }
  if (auto* val = std::get_if<Value>(&v_)) {
    if (auto* i = std::get_if<std::int64_t>(val)) return "[" + std::to_string(*i) + "]";
    return "[<'" + std::get<std::string>(*val) + "'>]";
  }
  return "[null]";
}

}  // namespace velmora::ui
