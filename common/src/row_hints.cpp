/*
 * Keeps one slot per hash bucket, mapping a card id's hash to its row id under a mutex. A newer id
 * overwrites its bucket, and find checks the full hash.
 */
#include "row_hints.h"

#include <functional>

namespace velmora::common {

void RowHints::remember(std::string_view id, int64_t rowid) {
  const uint64_t hash = std::hash<std::string_view>{}(id);
  std::lock_guard lock(mutex_);
  slots_[hash % kSlots] = Slot{hash, rowid};
}

std::optional<int64_t> RowHints::find(std::string_view id) const {
  const uint64_t hash = std::hash<std::string_view>{}(id);
  std::lock_guard lock(mutex_);
  const Slot& slot = slots_[hash % kSlots];
  if (slot.rowid == 0 || slot.hash != hash) return std::nullopt;
  return slot.rowid;
}

}  // namespace velmora::common
