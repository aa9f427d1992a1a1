#include "row_hints.h"

namespace velmora::common {

void RowHints::remember(const std::string& id, int64_t rowid) {
  std::lock_guard lock(mutex_);
  auto [it, added] = rows_.insert_or_assign(id, rowid);
  if (!added) return;
  order_.push_back(id);
  if (order_.size() > kCapacity) {
    rows_.erase(order_.front());
    order_.pop_front();
  }
}

std::optional<int64_t> RowHints::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = rows_.find(id);
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

}  // namespace velmora::common
