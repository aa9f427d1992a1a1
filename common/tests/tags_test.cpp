// Two-level tags: listing, moving, removing, associations and card links.
#include <gtest/gtest.h>

#include "test_db.h"

namespace {

// These tests cover the two-level tag tree and each card's link to at most one tag. Small helpers
// copy callback results into vectors: names flattens a tag listing into its names in list order.
// associations asks which tags hold a set of card ids and turns each TagAssociation into a Group
// of tag name and card ids. The tests check insertion limits, list order and paging, updates and
// sort values, moves between levels, removal with sub-tags, and associations after later changes.
std::vector<std::string> names(const Listed<Tag>& list) {
  std::vector<std::string> out;
  for (const auto& t : list.items) out.push_back(t.name);
  return out;
}

}  // namespace

TEST(Tags, TwoLevelsInListOrder) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  auto a1 = insertTag(h, "A1", a.c_str());
  auto a2 = insertTag(h, "A2", a.c_str());
  EXPECT_EQ(insertTag(h, "deep", a1.c_str()), "");  // no third level
  // A tag under a child would be a third level and is refused; an unknown parent gives
  // COMMON_ERR_NOT_FOUND and a null name COMMON_ERR_ARGUMENT.
  EXPECT_EQ(insert_tag(h, "x", nullptr, 0, a1.c_str(), nullptr, nullptr, nullptr, nullptr),
            COMMON_ERR_REFUSED);
  EXPECT_EQ(insert_tag(h, "x", nullptr, 0, "missing", nullptr, nullptr, nullptr, nullptr),
            COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(insert_tag(h, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
            COMMON_ERR_ARGUMENT);

  auto roots = listRootTags(h);
  EXPECT_EQ(roots.calls, 1);
  EXPECT_EQ(names(roots), (std::vector<std::string>{"B", "A"}));  // a new tag heads its row
  EXPECT_FALSE(roots.items[0].parent_id);
  auto children = listTags(h, a.c_str());
  EXPECT_EQ(names(children), (std::vector<std::string>{"A2", "A1"}));
  EXPECT_EQ(children.items[0].parent_id, a);
  // With a null parent, every tag is listed, roots and children together; the order is not simply
  // newest first, since B falls between A2 and A1.
  EXPECT_EQ(names(listTags(h, nullptr)), (std::vector<std::string>{"A2", "B", "A1", "A"}));
  auto none = listTags(h, "missing");
  // An unknown parent still gets one callback, with nothing in it.
  EXPECT_EQ(none.calls, 1);
  EXPECT_EQ(none.total, 0u);

  Listed<Tag> paged;
  auto collect = [](const TagRecord* r, uint32_t n, uint32_t total, void* c) {
    auto* out = static_cast<Listed<Tag>*>(c);
    out->calls++;
    out->total = total;
    for (uint32_t i = 0; i < n; ++i) out->items.push_back(copyTag(r[i]));
  };
  // With a null parent, limit 1, offset 1 and keyword "a", the three matches are A2, A1 and A, and
  // the page holds only the second.
  list_tag(h, nullptr, 1, 1, "a", &paged, collect);
  EXPECT_EQ(paged.total, 3u);  // A2, A1, A hold "a"
  EXPECT_EQ(names(paged), std::vector<std::string>{"A1"});
}

TEST(Tags, UpdateSortAndStatus) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  uint32_t color = 0xFF4CAF50;
  EXPECT_EQ(update_tag(h, a.c_str(), "A!", nullptr, &color, nullptr), COMMON_OK);
  // With every field null, B keeps its name and the color it got by default.
  EXPECT_EQ(update_tag(h, b.c_str(), nullptr, nullptr, nullptr, nullptr), COMMON_OK);
  EXPECT_EQ(update_tag(h, "missing", "x", nullptr, nullptr, nullptr), COMMON_ERR_NOT_FOUND);
  auto tag = *tagById(h, a);
  EXPECT_EQ(tag.name, "A!");
  EXPECT_EQ(tag.color, color);
  EXPECT_EQ(tagById(h, b)->name, "B");
  EXPECT_EQ(tagById(h, b)->color, 0xFF2196F3u);

  EXPECT_EQ(change_tag_status(h, a.c_str(), COMMON_STATUS_SYNCED), COMMON_OK);
  EXPECT_EQ(tagById(h, a)->status, COMMON_STATUS_SYNCED);
  // Status 0 is accepted as well.
  EXPECT_EQ(change_tag_status(h, a.c_str(), 0), COMMON_OK);

  const char* ids[] = {a.c_str(), b.c_str()};
  int32_t sorts[] = {10, 5};
  // The larger sort value now comes first: A! with 10 ahead of B with 5, where before B, the newer
  // tag, led.
  EXPECT_EQ(update_tag_sort(h, ids, sorts, 2), COMMON_OK);
  EXPECT_EQ(names(listRootTags(h)), (std::vector<std::string>{"A!", "B"}));
  // tag_by_id gives 0 for an unknown id.
  EXPECT_EQ(tag_by_id(h, "missing", nullptr, nullptr), 0);
}

TEST(Tags, MovingKeepsTwoLevels) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  auto b1 = insertTag(h, "B1", b.c_str());
  // A tag cannot be its own parent or go under a child tag, which would make a third level.
  EXPECT_EQ(change_tag_parent(h, a.c_str(), a.c_str()), COMMON_ERR_REFUSED);
  EXPECT_EQ(change_tag_parent(h, a.c_str(), b1.c_str()), COMMON_ERR_REFUSED);
  EXPECT_EQ(change_tag_parent(h, a.c_str(), "missing"), COMMON_ERR_NOT_FOUND);

  // B, with its child B1, goes under A: both end up children of A.
  ASSERT_EQ(change_tag_parent(h, b.c_str(), a.c_str()), COMMON_OK);
  EXPECT_EQ(names(listRootTags(h)), std::vector<std::string>{"A"});
  auto children = listTags(h, a.c_str());
  EXPECT_EQ(children.total, 2u);
  for (const auto& t : children.items) EXPECT_EQ(t.parent_id, a);
  // B1 went up to A's level instead of staying under B, so B has no children left.
  EXPECT_EQ(listTags(h, b.c_str()).total, 0u);

  ASSERT_EQ(change_tag_parent(h, b1.c_str(), nullptr), COMMON_OK);
  // A tag moved to the root heads the root row, just as a new tag does.
  EXPECT_EQ(names(listRootTags(h)), (std::vector<std::string>{"B1", "A"}));
}

TEST(Tags, CardsCarryAtMostOneTag) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  auto card = insertText(h, "c");
  auto loneCardTags = [&] {
    Listed<Tag> out;
    list_card_tag(h, card.c_str(), &out, [](const TagRecord* r, uint32_t n, uint32_t t, void* c) {
      auto* o = static_cast<Listed<Tag>*>(c);
      o->calls++;
      o->total = t;
      for (uint32_t i = 0; i < n; ++i) o->items.push_back(copyTag(r[i]));
    });
    return out;
  };
  // The callback comes once even when the card has no tag.
  EXPECT_EQ(loneCardTags().calls, 1);
  EXPECT_TRUE(loneCardTags().items.empty());
  set_card_tag(h, card.c_str(), a.c_str(), nullptr);
  set_card_tag(h, card.c_str(), b.c_str(), nullptr);
  // The second set_card_tag replaced A, so the card no longer lists under A.
  EXPECT_EQ(names(loneCardTags()), std::vector<std::string>{"B"});
  Filter in_a{a};
  EXPECT_TRUE(listCards(h, &in_a, 0, 0).items.empty());
  EXPECT_EQ(set_card_tag(h, card.c_str(), nullptr, nullptr), COMMON_OK);
  EXPECT_TRUE(loneCardTags().items.empty());
  // An unknown tag or an unknown card gives COMMON_ERR_NOT_FOUND.
  EXPECT_EQ(set_card_tag(h, card.c_str(), "missing", nullptr), COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(set_card_tag(h, "missing", a.c_str(), nullptr), COMMON_ERR_NOT_FOUND);
}

TEST(Tags, RemovingTakesSubTagsAndCardLinks) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto a1 = insertTag(h, "A1", a.c_str());
  auto b = insertTag(h, "B");
  auto c1 = insertText(h, "in A");
  auto c2 = insertText(h, "in A1");
  auto c3 = insertText(h, "in B");
  set_card_tag(h, c1.c_str(), a.c_str(), nullptr);
  set_card_tag(h, c2.c_str(), a1.c_str(), nullptr);
  set_card_tag(h, c3.c_str(), b.c_str(), nullptr);

  // Removing A also removes A1, so only B remains in either listing.
  ASSERT_EQ(mark_tag_removed(h, a.c_str()), COMMON_OK);
  EXPECT_EQ(names(listRootTags(h)), std::vector<std::string>{"B"});
  EXPECT_EQ(names(listTags(h, nullptr)), std::vector<std::string>{"B"});
  EXPECT_LT(tagById(h, a)->status, 0);  // still answered, as removed
  EXPECT_LT(tagById(h, a1)->status, 0);

  const char* ids[] = {a1.c_str(), b.c_str(), a.c_str()};
  Listed<Tag> by_ids;
  int32_t found =
      list_tag_by_ids(h, ids, 3, &by_ids, [](const TagRecord* r, uint32_t n, uint32_t, void* c) {
        for (uint32_t i = 0; i < n; ++i)
          static_cast<Listed<Tag>*>(c)->items.push_back(copyTag(r[i]));
      });
  // Of the three ids only B is still live, so the count is 1 and only B reaches the callback;
  // asking for a1 alone returns 0, even with no callback.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(names(by_ids), std::vector<std::string>{"B"});
  EXPECT_EQ(list_tag_by_ids(h, ids, 1, nullptr, nullptr), 0);

  // The cards stay, without their tag; the removed tag refuses new cards.
  EXPECT_EQ(listCards(h, nullptr, 0, 0).total, 3u);
  Filter in_a{a};
  EXPECT_EQ(listCards(h, &in_a, 0, 0).total, 0u);
  // The removed tag keeps no link to c1: c1's sort in A reads 0, and no card or sub-tag may join
  // A.
  EXPECT_EQ(get_card_sort_in_tag(h, c1.c_str(), a.c_str()), 0);
  EXPECT_EQ(set_card_tag(h, c1.c_str(), a.c_str(), nullptr), COMMON_ERR_NOT_FOUND);
  EXPECT_EQ(insert_tag(h, "x", nullptr, 0, a.c_str(), nullptr, nullptr, nullptr, nullptr),
            COMMON_ERR_NOT_FOUND);
}

namespace {

struct Group {
  std::string tag;
  std::vector<std::string> cards;
  // The defaulted == compares tag names and card order exactly.
  bool operator==(const Group&) const = default;
};

// The associations of `ids`, and how many times the callback came.
std::vector<Group> associations(uint64_t h, const std::vector<std::string>& ids,
                                int* calls = nullptr) {
  std::vector<const char*> raw;
  // These C strings point into ids, which outlives the call.
  for (const auto& id : ids) raw.push_back(id.c_str());
  struct Ctx {
    std::vector<Group> groups;
    int calls = 0;
  } ctx;
  EXPECT_EQ(
      list_tag_association_by_cards(h, raw.data(), static_cast<uint32_t>(raw.size()), &ctx,
                                    [](const TagAssociation* r, uint32_t n, uint32_t, void* c) {
                                      auto* x = static_cast<Ctx*>(c);
                                      ++x->calls;
                                      for (uint32_t i = 0; i < n; ++i) {
                                        Group g{r[i].tag.name, {}};
                                        for (uint32_t k = 0; k < r[i].card_count; ++k)
                                          g.cards.push_back(r[i].card_ids[k]);
                                        x->groups.push_back(g);
                                      }
                                    }),
      COMMON_OK);
  if (calls) *calls = ctx.calls;
  return ctx.groups;
}

}  // namespace

TEST(Tags, AssociationsGroupTheAskedCardsByTag) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  auto c1 = insertText(h, "1");
  auto c2 = insertText(h, "2");
  auto c3 = insertText(h, "3");
  auto c4 = insertText(h, "4");
  set_card_tag(h, c1.c_str(), a.c_str(), nullptr);
  set_card_tag(h, c2.c_str(), b.c_str(), nullptr);
  set_card_tag(h, c3.c_str(), a.c_str(), nullptr);
  int calls = 0;
  // The untagged c4 and the unknown id are left out. Within a group, cards keep the asked order,
  // c3 before c1. Groups come in the order their first card was asked.
  EXPECT_EQ(associations(h, {c3, c4, c2, c1, "missing"}, &calls),
            (std::vector<Group>{{"A", {c3, c1}}, {"B", {c2}}}));
  EXPECT_EQ(calls, 1);
}

// Cards that were listed are looked up where the listing found them: what changed since, a
// removed card and its place taken by a new card included, is still answered as it now stands.
TEST(Tags, AssociationsOfListedCardsFollowLaterChanges) {
  TestDb db;
  auto h = db.handle();
  auto a = insertTag(h, "A");
  auto b = insertTag(h, "B");
  auto c1 = insertText(h, "1");
  auto c2 = insertText(h, "2");
  auto c3 = insertText(h, "3");
  set_card_tag(h, c1.c_str(), a.c_str(), nullptr);
  set_card_tag(h, c2.c_str(), b.c_str(), nullptr);
  set_card_tag(h, c3.c_str(), a.c_str(), nullptr);
  ASSERT_EQ(listCards(h, nullptr, 0, 0).items.size(), 3u);
  // The first lookup runs right after the listing, before any of the changes below.
  EXPECT_EQ(associations(h, {c1, c2, c3}), (std::vector<Group>{{"A", {c1, c3}}, {"B", {c2}}}));

  set_card_tag(h, c1.c_str(), b.c_str(), nullptr);
  set_card_tag(h, c2.c_str(), nullptr, nullptr);
  // The newest card goes and the next one takes its row.
  ASSERT_EQ(remove_card_by_id(h, c3.c_str()), COMMON_OK);
  auto c4 = insertText(h, "4");
  set_card_tag(h, c4.c_str(), a.c_str(), nullptr);
  // Each id is answered as it now stands: c1 moved to B, c2 untagged and left out, c3 removed, c4
  // new in A; B comes first because c1 was asked first.
  EXPECT_EQ(associations(h, {c1, c2, c3, c4}), (std::vector<Group>{{"B", {c1}}, {"A", {c4}}}));
}
