/*
 * Computes a key's hash and debug text from whichever alternative its shared value holds. A null
 * key hashes to 0 and prints as [null].
 */
#include "ui/foundation/key.h"

#include <functional>

namespace velmora::ui {

std::size_t Key::hash() const {
  if (!node_) return 0;
  if (auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&node_->value))
    return std::hash<const void*>()(g->get());
  if (auto* i = std::get_if<std::int64_t>(&node_->value))
    return std::hash<std::int64_t>()(*i) * 31 + 1;
  if (auto* s = std::get_if<std::string>(&node_->value))
    return std::hash<std::string>()(*s) * 31 + 2;
  return 0;
}

std::string Key::to_string() const {
  std::string out = "[";
  if (!node_) return out.append("null]");
  if (auto* g = std::get_if<std::shared_ptr<GlobalKeyData>>(&node_->value)) {
    out.append("GlobalKey ").append((*g)->debug_label);
  } else if (auto* i = std::get_if<std::int64_t>(&node_->value)) {
    out.append(std::to_string(*i));
  } else if (auto* s = std::get_if<std::string>(&node_->value)) {
    // String values are quoted, so the key "5" prints as ['5'] and the int 5 as [5].
    out.append("'").append(*s).append("'");
  }
  out.append("]");
  return out;
}

}  // namespace velmora::ui
