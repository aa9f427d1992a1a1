/*
 * Checks renumber by writing its changes back into the sort values and requiring the result to
 * match the expected values and to descend strictly.
 */
#include "ext/sort_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::app {
namespace {

std::vector<int64_t> applied(std::vector<int64_t> sorts, const std::vector<SortChange>& changes) {
  for (const SortChange& c : changes) sorts[c.index] = c.sort;
  return sorts;
}

bool strictlyDescending(const std::vector<int64_t>& sorts) {
  for (size_t i = 1; i < sorts.size(); ++i) {
    if (sorts[i] >= sorts[i - 1]) return false;
  }
  return true;
}

TEST(SortOrder, TheMovedRangeCountsDownAndTiesAroundItAreBroken) {
  struct Case {
    std::string name;
    std::vector<int64_t> sorts;  // after the move
    size_t low, high;
    int64_t first;
    std::vector<int64_t> want;
  };
  // For example, with ties after the range, indices 1 and 2 become 5 and 4; index 3 (5) would not
  // stay below 4, so it becomes 3; index 4 (2) ends the run.
  const std::vector<Case> cases = {
      {"distinct values stay inside the range", {3, 10, 9, 7, 1}, 0, 2, 10, {10, 9, 8, 7, 1}},
      {"all equal", {5, 5, 5, 5, 5}, 0, 2, 5, {5, 4, 3, 2, 1}},
      {"ties after the range", {9, 5, 5, 5, 2}, 1, 2, 5, {9, 5, 4, 3, 2}},
      {"item before shares the first value", {5, 5, 5, 1}, 1, 2, 5, {5, 4, 3, 1}},
      {"run into the item after", {4, 4, 3, 3, 0}, 0, 1, 4, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    const auto got = applied(c.sorts, renumber(c.sorts, c.low, c.high, c.first));
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_TRUE(strictlyDescending(got)) << c.name;
  }
}

TEST(SortOrder, ARangeOutsideTheListChangesNothing) {
  // A high index past the end, or one below low, yields no changes.
  EXPECT_TRUE(renumber({3, 2}, 1, 4, 3).empty());
  EXPECT_TRUE(renumber({3, 2}, 1, 0, 3).empty());
}

}  // namespace
}  // namespace velmora::app
