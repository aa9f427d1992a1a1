#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::app {

// A new sort value for the item at `index` of a list shown highest sort first.
struct SortChange {
  size_t index = 0;
  int32_t sort = 0;
};

// The sort values after an item moved inside [low, high] of `sorts` (the values in their new
// display order): the range counts down by one from `first`, starting below the item before it
// when that one shares the value, and the renumbering runs on past `high` while a following item
// would not stay below. So the list is strictly descending around the move even where
// neighbours shared a value, and the library lists the cards or tags in the order shown.
std::vector<SortChange> renumber(const std::vector<int64_t>& sorts, size_t low, size_t high,
                                 int64_t first);

}  // namespace velmora::app
