/*
 * End-to-end tests that combine the card, create, editor and tag functions on one fixture library.
 * rootTag creates a top-level tag and returns its id. cardsIn lists the first page of cards,
 * either for one tag or for all cards when no tag is given. The tests follow a card from creation
 * into a tag, follow temporary cards through listing, merging and removal, and show how copying
 * and re-tagging place cards.
 */
#include <gtest/gtest.h>

#include "fragment/card/library_ext.h"
#include "fragment/create/library_ext.h"
#include "fragment/editor/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "library_fixture.h"

namespace velmora::app {
namespace {

namespace ext = CommonLibraryExt;

class LibraryEndToEnd : public testing::LibraryTest {
 protected:
  std::string rootTag(const std::string& name) {
    std::string id;
    // The id stays empty if the creation callback never runs.
    LibraryTagExt::createTag(
        lib, {0xFF00AA00}, [&](const TagModel& t) { id = t.id(); }, name, std::nullopt);
    return id;
  }
  std::vector<CardModel> cardsIn(const std::optional<std::string>& tag) {
    std::vector<CardModel> out;
    OrderedSet apps;
    ext::loadCardList(
        lib, [&](std::vector<CardModel> c, int64_t) { out = std::move(c); }, apps, 0, std::nullopt,
        tag);
    return out;
  }
};

TEST_F(LibraryEndToEnd, CreateACardInATag) {
  const std::string tag = rootTag("Notes");
  std::optional<CardModel> made;
  EXPECT_TRUE(ext::createCard(
      lib, [&](const CardModel& c) { made = c; }, 42, tag));
  ASSERT_TRUE(made);
  // The position went into the tag association, not into the history.
  EXPECT_EQ(ext::getCardSortInTag(lib, made->id(), tag), 42);
  // The card's own history sort is left alone, so it differs from the 42 given for the tag.
  EXPECT_NE(statusAndSort(made->id()).second, 42);
  const auto inTag = cardsIn(tag);
  ASSERT_EQ(inTag.size(), 1u);
  EXPECT_EQ(inTag[0].id(), made->id());

  // Without a handler the new card still lands in its tag.
  EXPECT_TRUE(ext::createCard(lib, {}, 7, tag));
  EXPECT_EQ(cardsIn(tag).size(), 2u);

  // Text saved by updateCardContent is what a later loadCard returns. An unknown id makes the
  // update fail.
  EXPECT_TRUE(ext::updateCardContent(lib, made->id(), "typed text"));
  std::optional<CardModel> saved;
  ext::loadCard(lib, made->id(), [&](const CardModel& c) { saved = c; });
  EXPECT_EQ(saved->content(), "typed text");
  EXPECT_FALSE(ext::updateCardContent(lib, "no-such-card", "x"));
}

TEST_F(LibraryEndToEnd, MergeTemporaryCardsIntoATag) {
  const std::string tag = rootTag("Drafts");
  const std::string longText(400, 'y');
  std::vector<std::string> made;
  for (const std::string& text : {std::string("first"), longText}) {
    EXPECT_GT(ext::createTmpCard(lib, text,
                                 [&](const CardModel& c) {
                                   // Each new temporary card is reported to the handler with the
                                   // temporary status, and the call returns a positive value.
                                   EXPECT_EQ(c.status(), kTemporaryCardStatus);
                                   made.push_back(c.id());
                                 }),
              0);
  }
  EXPECT_TRUE(cardsIn(std::nullopt).empty());  // temporary cards are not listed
  std::vector<CardModel> tmp;
  int64_t total = 0;
  // The returned set holds the temporary card ids in creation order. The second card's 400
  // characters are cut to 300 plus "..." in the list.
  const OrderedSet ids = ext::loadTmpCardList(
      lib,
      [&](std::vector<CardModel> c, int64_t t) {
        tmp = std::move(c);
        total = t;
      },
      0);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(ids.items(), made);  // oldest first
  EXPECT_EQ(tmp[1].content(), std::string(300, 'y') + "...");

  const auto merged = ext::mergeTmpCard(lib, tag);
  ASSERT_TRUE(merged);
  std::optional<CardModel> card;
  ext::loadCard(lib, *merged, [&](const CardModel& c) { card = c; });
  // Merging joins the temporary contents oldest first, separated by a newline, into one card with
  // status 0 in the tag. The temporary list is then empty.
  EXPECT_EQ(card->content(), "first\n" + longText);
  EXPECT_EQ(card->status(), 0);
  EXPECT_EQ(cardsIn(tag).size(), 1u);
  ext::loadTmpCardList(
      lib, [&](std::vector<CardModel> c, int64_t) { tmp = std::move(c); }, 0);
  EXPECT_TRUE(tmp.empty());

  // Nothing left to merge: the library fails, and so does the merge.
  EXPECT_EQ(ext::mergeTmpCard(lib, tag), std::nullopt);
  ext::createTmpCard(lib, "again", {});
  // After removeTmpCard there is again nothing to merge, so a merge without a tag also returns
  // none.
  EXPECT_GT(ext::removeTmpCard(lib), 0);
  EXPECT_EQ(ext::mergeTmpCard(lib), std::nullopt);
}

TEST_F(LibraryEndToEnd, CopyWithTagAndTheLaterTagWins) {
  const std::string a = rootTag("A");
  const std::string b = rootTag("B");
  const std::string card = capture("shared text");
  // Copying into a tag makes a new card with the same text, while the original keeps its own id.
  EXPECT_TRUE(ext::copyCardWithTag(lib, card, a));
  const auto inA = cardsIn(a);
  ASSERT_EQ(inA.size(), 1u);
  EXPECT_EQ(inA[0].content(), "shared text");
  EXPECT_NE(inA[0].id(), card);

  EXPECT_TRUE(ext::setCardTag(lib, card, a));
  // A second setCardTag moves the card rather than adding a tag. The map then gives B for the card
  // and A for the copy, and each tag lists exactly one card.
  EXPECT_TRUE(ext::setCardTag(lib, card, b));
  std::map<std::string, TagModel> byCard;
  ext::loadTagByCard(lib, {card, inA[0].id()}, byCard);
  EXPECT_EQ(byCard.at(card).id(), b);
  EXPECT_EQ(byCard.at(inA[0].id()).id(), a);
  EXPECT_TRUE(cardsIn(a).size() == 1u && cardsIn(b).size() == 1u);
}

}  // namespace
}  // namespace velmora::app
