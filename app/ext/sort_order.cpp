/*
 * Computes new sort values for entries low to high of a descending list. It continues past high
 * only while later entries would not stay below, and values are clamped to the int32 range.
 */
#include "ext/sort_order.h"

#include <algorithm>
#include <limits>

namespace velmora::app {

std::vector<SortChange> renumber(const std::vector<int64_t>& sorts, size_t low, size_t high,
                                 int64_t first) {
  std::vector<SortChange> out;
  if (low > high || high >= sorts.size()) return out;
  int64_t next = first;
  if (low > 0) next = std::min(next, sorts[low - 1] - 1);
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  for (size_t i = low; i < sorts.size(); ++i) {
    // For sorts {10, 3, 9, 2} with low 1, high 1 and first 9: entry 1 gets 9, entry 2 gets 8, and
    // entry 3 keeps 2.
    if (i > high && sorts[i] < next + 1) break;  // already below the last one given
    const auto sort = static_cast<int32_t>(std::max(next, kLowest));
    out.push_back({i, sort});
    next = int64_t{sort} - 1;
  }
  return out;
}

}  // namespace velmora::app
