// Cards leaving the list, captures into a filtered view, ties in sort values and refused storage
// calls: the strip shows what the library holds, in its order, every card once.
#include <algorithm>
#include <map>

#include "ext/date_time.h"
#include "ext/key_ext.h"
#include "fragment/card/tests/card_list_fixture.h"

namespace velmora::app {
namespace {

using testing::CardListTest;

class CardListPagingTest : public CardListTest {
 protected:
  // Scrolls to the end until the list asks for nothing more.
  void pageToTheEnd() {
    for (int i = 0; i < 20; ++i) {
      controller.jump_to(controller.max_scroll_extent());
      settle();
    }
  }
  // Every card of `want` listed exactly once, in that order.
  void expectListedOnce(const std::vector<std::string>& want) {
    const auto got = listed();
    std::map<std::string, int> seen;
    for (const std::string& id : got) ++seen[id];
    for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id << " listed " << n << " times";
    EXPECT_EQ(got, want);
    EXPECT_EQ(total(), static_cast<int64_t>(want.size()));
  }
  static std::vector<std::string> without(std::vector<std::string> ids,
                                          const std::vector<std::string>& gone) {
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](const std::string& id) {
                               return std::find(gone.begin(), gone.end(), id) != gone.end();
                             }),
              ids.end());
    return ids;
  }
};

TEST_F(CardListPagingTest, AfterRemovalsTheNextPagesStartWhereTheLibraryNowStands) {
  const auto ids = captureMany(45);
  show();
  controller.jump_to(controller.max_scroll_extent());
  settle();
  ASSERT_EQ(listed().size(), 40u);

  // Three of the listed cards removed, as the multi-select removal does.
  const std::vector<std::string> gone = {ids[3], ids[17], ids[30]};
  for (const std::string& id : gone) ASSERT_TRUE(CommonLibraryExt::markCardRemoved(lib, id));
  controller.removeCards(gone);
  settle();
  pageToTheEnd();
  expectListedOnce(without(ids, gone));

  // The remove action of a tile, then paging from the start again.
  controller.jump_to(0);
  settle();
  ASSERT_EQ(listed().size(), 20u);
  tiles.at(ids[0]).onAction(*listedCard(ids[0]), CardMenuItem::remove);
  settle();
  pageToTheEnd();
  expectListedOnce(without(ids, {ids[0], ids[3], ids[17], ids[30]}));
}

TEST_F(CardListPagingTest, CardsMovedToAnotherTagLeaveWithoutSkippingTheNextPage) {
  const std::string work = createTag("work");
  const std::string other = createTag("other");
  const auto ids = captureMany(30);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  current.tagId = work;
  show();
  ASSERT_EQ(listed().size(), 20u);

  // Two cards dropped on another tag's chip.
  for (const std::string& id : {ids[1], ids[2]}) tag(id, other);
  controller.changeCardTag({ids[1], ids[2]}, other);
  settle();
  pageToTheEnd();
  expectListedOnce(without(ids, {ids[1], ids[2]}));
}

TEST_F(CardListPagingTest, AFilteredHistoryTakesInOnlyCapturesThatMatch) {
  const auto apples = captureMany(3, "apple ");
  capture("pear");
  current.keyword = "apple";
  show();
  ASSERT_EQ(listed(), apples);

  const std::string pear = capture("another pear");
  notice(pear);
  EXPECT_EQ(listed(), apples);
  EXPECT_EQ(total(), 3);

  const std::string apple = capture("one more apple");
  notice(apple);
  std::vector<std::string> want = {apple};
  want.insert(want.end(), apples.begin(), apples.end());
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(total(), 4);

  // A kind filter the same way: a text capture does not join an image-only view.
  current.keyword.reset();
  current.filters = OrderedSet{std::string("image/")};
  show();
  EXPECT_TRUE(listed().empty());
  notice(capture("text again"));
  EXPECT_TRUE(listed().empty());
}

TEST_F(CardListPagingTest, ReorderingAmongEqualSortValuesKeepsTheShownOrder) {
  const std::string work = createTag("work");
  const auto ids = captureMany(5);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  // Every card of the tag shares one value, as cards given a tag at once may.
  std::vector<std::pair<std::string, int32_t>> same;
  for (const std::string& id : ids) same.emplace_back(id, 7);
  ASSERT_TRUE(CommonLibraryExt::sortCard(lib, same, work));
  current.tagId = work;
  show();
  const auto before = listed();

  dragMouse(tileCentre(2), tileCentre(0) - ui::Offset{60, 0}, VUI_BUTTON_PRIMARY);
  const std::vector<std::string> want = {before[2], before[0], before[1], before[3], before[4]};
  ASSERT_EQ(listed(), want);
  const auto& items = state().page()->items();
  for (size_t i = 1; i < items.size(); ++i) {
    EXPECT_LT(items[i].sort(), items[i - 1].sort()) << "at " << i;
  }
  // The library lists them in the order shown.
  notice("card");
  EXPECT_EQ(listed(), want);
}

TEST_F(CardListPagingTest, ARefusedTitleHotkeyOrDateLeavesTheTileAsItWas) {
  const auto ids = captureMany(2);
  ASSERT_TRUE(CommonLibraryExt::setCardNotifyTime(lib, ids[0], fromUnixSeconds(1'800'000'000)));
  show();
  ASSERT_TRUE(listedCard(ids[0])->notifyTime());
  const CardModel before = *listedCard(ids[0]);
  // The card went from storage behind the list's back: every change to it is refused.
  ASSERT_TRUE(CommonLibraryExt::removeCard(lib, ids[0]));

  tiles.at(ids[0]).onAction(before, CardMenuItem::rename);
  settle();
  ASSERT_TRUE(tiles.at(ids[0]).onRename);
  tiles.at(ids[0]).onRename(std::string("new title"));
  settle();
  EXPECT_EQ(listedCard(ids[0])->description(), before.description());

  tiles.at(ids[0]).onHotkey({InputKey::fromId(keys::control), InputKey::fromId(keys::keyQ)});
  settle();
  EXPECT_EQ(listedCard(ids[0])->hotkey(), before.hotkey());
  EXPECT_TRUE(calls("reloadCardHotkey").empty());

  tiles.at(ids[0]).onAction(before, CardMenuItem::cleanAlarm);
  settle();
  EXPECT_EQ(listedCard(ids[0])->notifyTime(), before.notifyTime());
}

}  // namespace
}  // namespace velmora::app
