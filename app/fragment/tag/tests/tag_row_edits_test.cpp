/*
 * Tests for TagRowEdits, which works on a row of tags held in descending sort order and returns a
 * new row, or an empty result when nothing changes, without touching the input. Each test builds
 * its row with tag(), which gives each tag its id as its name and an optional parent and creation
 * second. Each test then checks the result through ids(), which turns a row into a short string
 * such as "A50 B40 ".
 */
#include "fragment/tag/tag_row_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::app {
namespace {

// Creation time is given in whole seconds. withReloaded compares it between a held tag and its
// reloaded copy.
TagModel tag(const std::string& id, int64_t sort, std::optional<std::string> parent = {},
             int64_t created = 0) {
  return TagModel({.id = id,
                   .name = id,
                   .parentId = std::move(parent),
                   .sort = sort,
                   .createTime = DateTime(std::chrono::seconds(created))});
}

std::string ids(const std::vector<TagModel>& tags) {
  std::string out;
  // Each tag is written as its id, then its sort, then a space, so "A50 B40 " is compared as one
  // string and an order mistake shows at once.
  for (const TagModel& t : tags) out += t.id() + std::to_string(t.sort()) + " ";
  return out;
}

TEST(TagRowEdits, NextAndPreviousWalkThroughTheFirstItem) {
  const std::vector<TagModel> row = {tag("A", 3), tag("B", 2), tag("C", 1)};
  struct Case {
    std::optional<std::string> chosen;
    bool forward;
    std::optional<std::string> want;  // none: the first item
  };
  // With nothing chosen, forward gives the first tag and backward the last. Stepping past either
  // end gives none. A chosen id not in the row moves forward as if nothing were chosen, but moving
  // backward gives none.
  const Case cases[] = {
      {std::nullopt, true, "A"},  {"A", true, "B"},
      {"C", true, std::nullopt},  {std::nullopt, false, "C"},
      {"A", false, std::nullopt}, {"B", false, "A"},
      {"gone", true, "A"},        {"gone", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const TagModel* got = TagRowEdits::step(row, c.chosen, c.forward);
    EXPECT_EQ(got ? std::optional<std::string>(got->id()) : std::nullopt, c.want)
        << c.chosen.value_or("none") << (c.forward ? " next" : " prev");
  }
}

// The "to" index is a gap between items, counted before the move, so 0 to 3 puts A just ahead of
// D. The moved range is renumbered downward by one, starting from the sort that was held at the
// lower of the two places. Example: 2 to 1 starts at B's 40, giving C40 B39. Only renumbered tags
// appear in sorts, in their new order, and a move onto its own place returns no sorts.
TEST(TagRowEdits, ReorderRenumbersFromTheLowerPlace) {
  const std::vector<TagModel> row = {tag("A", 50), tag("B", 40), tag("C", 30), tag("D", 20)};
  struct Case {
    int from, to;
    const char* order;
    std::vector<std::pair<std::string, int32_t>> sorts;
  };
  const Case cases[] = {
      {0, 3, "B50 C49 A48 D20 ", {{"B", 50}, {"C", 49}, {"A", 48}}},
      {3, 0, "D50 A49 B48 C47 ", {{"D", 50}, {"A", 49}, {"B", 48}, {"C", 47}}},
      {2, 1, "A50 C40 B39 D20 ", {{"C", 40}, {"B", 39}}},
      {1, 4, "A50 C40 D39 B38 ", {{"C", 40}, {"D", 39}, {"B", 38}}},
      {1, 1, "A50 B40 C30 D20 ", {}},
  };
  for (const Case& c : cases) {
    const auto r = TagRowEdits::reorder(row, c.from, c.to);
    EXPECT_EQ(ids(r.tags), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(r.sorts, c.sorts) << c.from << "->" << c.to;
  }
}

TEST(TagRowEdits, ReloadedTagsReplaceOrFindTheirPlaceBySort) {
  const std::vector<TagModel> row = {tag("A", 50, {}, 1), tag("B", 40, {}, 1), tag("C", 30, {}, 1)};
  // A tag the row does not hold goes before the first held tag whose sort is lower, or at the end
  // if there is none.
  EXPECT_EQ(ids(*TagRowEdits::withReloaded(row, tag("N", 35), std::nullopt)), "A50 B40 N35 C30 ");
  EXPECT_EQ(ids(*TagRowEdits::withReloaded(row, tag("N", 99), std::nullopt)), "N99 A50 B40 C30 ");
  EXPECT_EQ(ids(*TagRowEdits::withReloaded(row, tag("N", 1), std::nullopt)), "A50 B40 C30 N1 ");
  // A held tag keeps its place whatever its sort says, unless it is newer than the held copy.
  EXPECT_EQ(ids(*TagRowEdits::withReloaded(row, tag("B", 10, {}, 1), std::nullopt)),
            "A50 B10 C30 ");
  // With a later creation time than the held C, the reloaded C goes to the front, ahead of A's
  // higher sort.
  EXPECT_EQ(ids(*TagRowEdits::withReloaded(row, tag("C", 30, {}, 2), std::nullopt)),
            "C30 A50 B40 ");
  // A parent that differs from the row's parent, in either direction, gives an empty result. A
  // matching parent is accepted even for an empty row.
  EXPECT_FALSE(TagRowEdits::withReloaded(row, tag("N", 35, "P"), std::nullopt));
  EXPECT_FALSE(TagRowEdits::withReloaded(row, tag("N", 35), "P"));
  EXPECT_EQ(ids(*TagRowEdits::withReloaded({}, tag("N", 35, "P"), "P")), "N35 ");
}

TEST(TagRowEdits, MovesInAndOut) {
  const std::vector<TagModel> row = {tag("A", 50), tag("C", 30)};
  // Tags that are moved in are merged by sort, and A, which the row already holds, is not added
  // twice.
  EXPECT_EQ(ids(TagRowEdits::withMovedIn(row, {tag("B", 40), tag("A", 50), tag("D", 60)})),
            "D60 A50 B40 C30 ");
  // Unknown ids are ignored, and an empty result means that no tag was removed.
  EXPECT_EQ(ids(*TagRowEdits::without(row, {"C", "X"})), "A50 ");
  EXPECT_FALSE(TagRowEdits::without(row, {"X"}));
}

}  // namespace
}  // namespace velmora::app
