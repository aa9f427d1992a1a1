/*
 * Tests the tag helpers in LibraryTagExt and CommonLibraryExt against a real temporary database,
 * through the LibraryTest fixture. Tags and cards are created through the library and then read
 * back through the same helpers. The fixture's hidden and replaced maps take a symbol away from,
 * or swap it in for, a fresh binding. That shows which native calls each helper depends on and how
 * it behaves when one of them fails or returns crafted records.
 */
#include <gtest/gtest.h>

#include "fragment/card/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "library_fixture.h"

namespace velmora::app {
namespace {

namespace ext = CommonLibraryExt;

class TagLibraryExtTest : public testing::LibraryTest {
 protected:
  // The created tag is picked up from the callback; the colour defaults to an opaque blue-grey
  // value.
  TagModel makeTag(const std::string& name, std::optional<std::string> parent = std::nullopt,
                   ArgbColor color = {0xFF336699}) {
    std::optional<TagModel> tag;
    EXPECT_TRUE(LibraryTagExt::createTag(
        lib, color, [&](const TagModel& t) { tag = t; }, name, parent));
    return *tag;
  }
  // Returns nullopt when the library never calls back for this id.
  std::optional<TagModel> reload(const std::string& id) {
    std::optional<TagModel> tag;
    ext::loadTag(lib, id, [&](const TagModel& t) { tag = t; });
    return tag;
  }
};

TEST_F(TagLibraryExtTest, RootAndSubTagLists) {
  const TagModel work = makeTag("Work");
  const TagModel home = makeTag("Home");
  const TagModel mail = makeTag("Mail", work.id());
  EXPECT_EQ(mail.parentId(), work.id());

  const auto roots = LibraryTagExt::loadTag(lib);
  EXPECT_EQ(roots.offset(), 0);
  EXPECT_EQ(roots.size(), 0);
  // count reports all the root tags, even though the list itself starts at offset 0.
  EXPECT_EQ(roots.count(), 2);
  ASSERT_EQ(roots.items().size(), 2u);
  EXPECT_EQ(roots.items()[0].id(), home.id());  // the newest sibling heads the list
  const auto subs = LibraryTagExt::loadTag(lib, work.id());
  ASSERT_EQ(subs.items().size(), 1u);
  EXPECT_EQ(subs.items()[0].name(), "Mail");

  // Root tags come from list_root_tag only, never from list_tag without a parent.
  hidden.insert("list_tag");
  EXPECT_EQ(LibraryTagExt::loadTag(*freshLibrary()).count(), 2);
  hidden.insert("list_root_tag");
  // With list_root_tag missing as well, loadTag returns the empty list instead of failing.
  EXPECT_EQ(LibraryTagExt::loadTag(*freshLibrary()), ListModel<TagModel>::empty());

  std::vector<std::string> byIds;
  LibraryTagExt::loadTagByIds(lib, {mail.id(), "unknown", work.id()},
                              [&](const TagModel& t) { byIds.push_back(t.name()); });
  // The unknown id is skipped, and the names come back in the order the ids were given.
  EXPECT_EQ(byIds, (std::vector<std::string>{"Mail", "Work"}));
}

TEST_F(TagLibraryExtTest, UpdateRemoveSortAndParent) {
  const TagModel work = makeTag("Work");
  const TagModel home = makeTag("Home");
  EXPECT_TRUE(
      LibraryTagExt::updateTag(lib, work.copy({.color = ArgbColor{0x00FFFFFF}, .name = "Office"})));
  EXPECT_EQ(reload(work.id())->name(), "Office");
  EXPECT_EQ(reload(work.id())->color().argb, 0u);  // transparent is stored as no colour

  // The status is set straight through the library, bypassing the helpers.
  lib.call<CommonSymbol::change_tag_status>(db.handle(), home.id().c_str(), 127);
  const TagModel synced = *reload(home.id());
  ASSERT_EQ(synced.status(), 127);
  EXPECT_TRUE(LibraryTagExt::updateTag(lib, synced.copy({.name = "House"})));
  // An ordinary update puts the status back to 0.
  EXPECT_EQ(reload(home.id())->status(), 0);
  hidden.insert("change_tag_status");
  EXPECT_FALSE(LibraryTagExt::updateTag(*freshLibrary(), synced));  // the second call is missing
  // Clearing the hidden set affects only bindings created after this point.
  hidden.clear();

  // Each pair gives a tag id and the sort value to store for it.
  EXPECT_TRUE(LibraryTagExt::sortTag(lib, {{work.id(), 10}, {home.id(), 20}}));
  EXPECT_EQ(reload(work.id())->sort(), 10);
  EXPECT_EQ(reload(home.id())->sort(), 20);

  EXPECT_TRUE(ext::setTagParent(lib, home.id(), work.id()));
  EXPECT_EQ(reload(home.id())->parentId(), work.id());
  // Passing nullopt as the parent makes the tag a root tag again.
  EXPECT_TRUE(ext::setTagParent(lib, home.id(), std::nullopt));
  EXPECT_EQ(reload(home.id())->parentId(), std::nullopt);

  EXPECT_TRUE(LibraryTagExt::markTagRemoved(lib, home));
  // Removal is a negative status rather than a deleted row, and the removed tag leaves the root
  // list.
  EXPECT_LT(reload(home.id())->status(), 0);
  EXPECT_EQ(LibraryTagExt::loadTag(lib).items().size(), 1u);
  EXPECT_FALSE(LibraryTagExt::createTag(lib, {}, {}, "Deep", home.id()));  // not a live root tag
}

TEST_F(TagLibraryExtTest, CardTagsAndCopies) {
  const TagModel work = makeTag("Work");
  const std::string card = capture("tag me");
  std::vector<TagModel> tags = {work};
  // tags starts out non-empty, so an empty result proves the callback really ran.
  EXPECT_GT(ext::loadCardTag(lib, card, [&](std::vector<TagModel> t) { tags = std::move(t); }), 0);
  EXPECT_TRUE(tags.empty());  // an empty list when the card has no tag

  EXPECT_TRUE(ext::setCardTag(lib, card, work.id()));
  ext::loadCardTag(lib, card, [&](std::vector<TagModel> t) { tags = std::move(t); });
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].id(), work.id());
  // Passing nullopt removes the card's tag.
  EXPECT_TRUE(ext::setCardTag(lib, card, std::nullopt));
  ext::loadCardTag(lib, card, [&](std::vector<TagModel> t) { tags = std::move(t); });
  EXPECT_TRUE(tags.empty());

  // The copy is a new card carrying the tag, while the original stays untagged.
  EXPECT_TRUE(ext::copyCardWithTag(lib, card, work.id()));
  std::map<std::string, TagModel> byCard;
  OrderedSet listed;
  ext::loadCardList(
      lib,
      [&](std::vector<CardModel> cards, int64_t) {
        for (const auto& c : cards) listed.insert(c.id());
      },
      listed, 0, std::nullopt, work.id());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed.items()[0], card);
  // Only the copy has a tag, so the original card is absent from byCard.
  ext::loadTagByCard(lib, {card, listed.items()[0]}, byCard);
  ASSERT_EQ(byCard.size(), 1u);
  EXPECT_EQ(byCard.at(listed.items()[0]).id(), work.id());

  hidden.insert("set_card_tag");
  EXPECT_FALSE(ext::copyCardWithTag(*freshLibrary(), card, work.id()));  // copied, not tagged
}

// Two associations that name the same card: the later one is kept.
int32_t twoAssociations(uint64_t, const char* const*, uint32_t, void* ctx,
                        TagAssociationListCallback cb) {
  // The null id inside the first record is skipped, so c1 and c2 are the only cards counted.
  const char* first[] = {"c1", nullptr, "c2"};
  const char* second[] = {"c2"};
  TagAssociation records[3] = {};
  records[0].tag.id = "t1";
  records[0].tag.name = "One";
  records[0].card_ids = first;
  records[0].card_count = 3;
  records[1].tag.id = "t2";
  records[1].tag.name = "Two";
  records[1].card_ids = second;
  records[1].card_count = 1;
  records[2].tag.id = "t3";  // no cards: skipped
  cb(records, 3, 3, ctx);
  return 1;
}

TEST_F(TagLibraryExtTest, LaterAssociationWins) {
  // lib has not resolved this symbol yet, so the replacement takes effect without a fresh binding.
  replaced["list_tag_association_by_cards"] = reinterpret_cast<void*>(&twoAssociations);
  std::map<std::string, TagModel> byCard;
  ext::loadTagByCard(lib, {"c1", "c2"}, byCard);
  ASSERT_EQ(byCard.size(), 2u);
  EXPECT_EQ(byCard.at("c1").id(), "t1");
  // c2 appears under both t1 and t2, and the later record, t2, wins.
  EXPECT_EQ(byCard.at("c2").id(), "t2");
}

}  // namespace
}  // namespace velmora::app
