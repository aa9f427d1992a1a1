/*
 * Checks the card strip's paging, which tiles it builds and lays out, and how host notices, tag
 * changes, reordering, the controller, dragging, scrolling and focus change what it shows. Most
 * tests capture cards, call show(), move the strip through the controller or pointer events, and
 * read the page and card tags through the fixture. Pages hold 20 cards. Some tests wrap the
 * fixture's tile builder to count builds, mounts and layouts per card id. The last two use the
 * program's real tiles instead of the fixture's boxes.
 */
#include <algorithm>
#include <map>

#include "fragment/card/tests/card_list_fixture.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/services/keyboard_key.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_data.h"

namespace velmora::app {
namespace {

using testing::CardListTest;

// n is clamped to the list size, so asking for more ids than exist returns them all.
std::vector<std::string> firstOf(const std::vector<std::string>& ids, size_t n) {
  return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(n, ids.size()))};
}

// With 25 cards, the first page shows 20 and reports a total of 25.
TEST_F(CardListTest, LoadsPagesNearTheEndUntilTheTotalAndKeepsTwentyBackAtTheStart) {
  const auto ids = captureMany(25);
  show();
  EXPECT_EQ(listed(), firstOf(ids, 20));
  EXPECT_EQ(total(), 25);
  ASSERT_TRUE(controller.has_clients());

  // Stopping 79 pixels short of the end is already close enough to load the next page, which takes
  // the list to all 25 and a requested offset of 20.
  controller.jump_to(controller.max_scroll_extent() - 79);
  settle();
  EXPECT_EQ(listed(), ids);
  EXPECT_EQ(state().offset(), 20);

  // The total is reached: nothing more is asked for.
  controller.jump_to(controller.max_scroll_extent());
  settle();
  EXPECT_EQ(listed(), ids);
  EXPECT_EQ(state().page()->offset(), 20);

  // Back at the start, the page again holds just the first 20, at offset 0.
  controller.jump_to(0);
  settle();
  EXPECT_EQ(listed(), firstOf(ids, 20));
  EXPECT_EQ(state().page()->offset(), 0);
  EXPECT_EQ(state().page()->size(), 20);
  EXPECT_EQ(total(), 25);

  // The second page again, although the requested position is still 20.
  controller.jump_to(controller.max_scroll_extent());
  settle();
  EXPECT_EQ(listed(), ids);
}

TEST_F(CardListTest, APageLoadBuildsOnlyItsNewTilesAndAChangedCardsAgain) {
  const auto ids = captureMany(25);
  std::map<std::string, int> builds;
  // The fixture's builder is wrapped, so counting adds to what it already does.
  current.tile.build = [&, inner = current.tile.build](const CardTileArgs& a) {
    if (a.onAction) ++builds[a.card.id()];
    return inner(a);
  };
  show();
  const std::map<std::string, int> first = builds;
  controller.jump_to(controller.max_scroll_extent() - 79);
  settle();
  ASSERT_EQ(listed(), ids);
  for (size_t i = 0; i < ids.size(); ++i) {
    // The first 20 tiles are not built again when the second page arrives, and each new tile is
    // built once. For i = 3 the difference is 0; for i = 22 it is 1.
    EXPECT_EQ(builds[ids[i]] - (i < 20 ? first.at(ids[i]) : 0), i < 20 ? 0 : 1) << i;
  }

  // The changed card moves to the head: it and the cards it passed are built again.
  ASSERT_TRUE(CommonLibraryExt::updateCardDescription(lib, ids[3], "changed"));
  const std::map<std::string, int> before = builds;
  // ids[3] moves ahead of ids[0], ids[1] and ids[2]. Its tile and those it passed are rebuilt,
  // while ids[4], behind it, is not.
  notice(ids[3] + ":card");
  finishAnimations();
  ASSERT_EQ(firstOf(listed(), 2), (std::vector<std::string>{ids[3], ids[0]}));
  EXPECT_GT(builds[ids[3]], before.at(ids[3]));
  EXPECT_GT(builds[ids[0]], before.at(ids[0]));
  EXPECT_EQ(builds[ids[4]], before.at(ids[4]));
}

// Counts, per card, the tiles put into the tree and their layouts.
struct TileCounts {
  // mounted counts render objects created per card id, and layouts counts their perform_layout
  // calls.
  std::map<std::string, int> mounted, layouts;
};

// A pass-through render box that counts each layout under its card id before doing the normal
// layout.
class RenderCountedTile : public ui::RenderProxyBox {
 public:
  RenderCountedTile(TileCounts& counts, std::string id) : counts(counts), id(std::move(id)) {}
  TileCounts& counts;
  std::string id;

 protected:
  void perform_layout() override {
    ++counts.layouts[id];
    RenderProxyBox::perform_layout();
  }
};

// Wraps a tile; each render object it creates counts as one mount for its card id.
class CountedTile : public ui::SingleChildRenderObjectWidget {
 public:
  CountedTile(TileCounts& counts, std::string id, ui::WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), counts(counts), id(std::move(id)) {}
  TileCounts& counts;
  std::string id;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    ++counts.mounted[id];
    return std::make_unique<RenderCountedTile>(counts, id);
  }
};

TEST_F(CardListTest, PagesComeBeforeTheirTilesAreNearAndTilesAreBuiltOnlyAsTheStripNearsThem) {
  const auto ids = captureMany(45);
  TileCounts counts;
  current.tile.build = [&, inner = current.tile.build](const CardTileArgs& a) {
    ui::WidgetPtr tile = inner(a);
    return a.onAction ? std::make_shared<CountedTile>(counts, a.card.id(), tile) : tile;
  };
  show();
  ASSERT_EQ(listed().size(), 20u);
  // tile is one tile's width plus the gap after it; the first tile's range starts at 0 so it
  // includes the leading gap.
  const double extent = 300 - kDropZoneHeight - CardList::kGapBelow;
  const double tile = extent * CardList::kAspectRatio + CardList::kGapAfter;
  auto tileStart = [&](size_t i) { return i == 0 ? 0 : CardList::kLeadingGap + i * tile; };
  auto tileEnd = [&](size_t i) { return CardList::kLeadingGap + (i + 1) * tile; };
  // Every tile the viewport shows is in the tree, each put there once.
  auto expectShownTilesBuilt = [&] {
    // A tile counts as shown when its range overlaps the viewport from the current offset to
    // offset plus viewport width.
    const double from = controller.offset(), to = from + controller.viewport_dimension();
    const auto shown = listed();
    for (size_t i = 0; i < shown.size(); ++i) {
      if (tileEnd(i) > from && tileStart(i) < to) {
        EXPECT_EQ(counts.mounted[shown[i]], 1) << "tile " << i << " at " << from;
      }
    }
  };
  expectShownTilesBuilt();

  // Scrolling half a tile a frame: the next page comes while the viewport is still well before
  // the end of the strip, and none of its tiles is built or any listed one laid out again then.
  double endBefore = 0;
  // Each pass moves half a tile and draws one frame. The check runs on the pass where the list
  // grows past 20.
  while (listed().size() == 20u && controller.offset() < controller.max_scroll_extent()) {
    endBefore = controller.max_scroll_extent() + controller.viewport_dimension();
    const auto layouts = counts.layouts;
    controller.jump_to(controller.offset() + tile / 2);
    t.frame();
    if (listed().size() == 20u) continue;
    // At that moment the viewport's far edge is still more than kBuildAheadExtent short of where
    // the strip used to end.
    EXPECT_GT(endBefore - (controller.offset() + controller.viewport_dimension()),
              CardList::kBuildAheadExtent);
    for (size_t i = 20; i < 40; ++i) EXPECT_EQ(counts.mounted.count(ids[i]), 0u) << i;
    for (const auto& [id, n] : layouts) EXPECT_EQ(counts.layouts[id], n) << id << " laid out again";
  }
  ASSERT_EQ(listed().size(), 40u);
  settle();

  // On to the end: a tile is built as it comes near, never more than one a frame.
  while (controller.offset() < controller.max_scroll_extent()) {
    // Mounts are summed before and after one frame; the difference must be at most one.
    size_t before = 0;
    for (const auto& [id, n] : counts.mounted) before += static_cast<size_t>(n);
    controller.jump_to(controller.offset() + tile / 2);
    t.frame();
    size_t after = 0;
    for (const auto& [id, n] : counts.mounted) after += static_cast<size_t>(n);
    EXPECT_LE(after - before, 1u) << "at " << controller.offset();
    expectShownTilesBuilt();
  }
  settle();
  EXPECT_EQ(listed(), ids);
  for (const std::string& id : ids) EXPECT_EQ(counts.mounted[id], 1) << id;
}

// The next page loads on the jump itself, before any frame, as the ASSERT right after shows. Its
// tags appear only after the second frame that follows.
TEST_F(CardListTest, APageLoadedAheadGetsItsTagsAfterTheFrameThatLaysItOut) {
  const std::string work = createTag("work");
  const auto ids = captureMany(25);
  tag(ids[1], work);
  tag(ids[22], work);
  show();
  EXPECT_EQ(tagOf(ids[1]), work);  // the first page comes with its tags

  controller.jump_to(controller.max_scroll_extent());
  ASSERT_EQ(listed(), ids);
  t.frame();
  EXPECT_EQ(tagOf(ids[22]), std::nullopt);
  t.frame();
  EXPECT_EQ(tagOf(ids[22]), work);
}

// Tiles are given the tags they show: when the tags change, the tiles of the cards whose tag
// changed are built again with the new one, and no other.
TEST_F(CardListTest, TilesOfCardsWhoseTagChangedAreBuiltAgainWithItAndNoOthers) {
  const std::string work = createTag("work");
  const auto ids = captureMany(25);
  tag(ids[1], work);
  tag(ids[2], work);
  tag(ids[22], work);
  std::map<std::string, int> builds;
  std::map<std::string, std::string> shownTag;  // the tag name each card's tile was last given
  current.tile.build = [&, inner = current.tile.build](const CardTileArgs& a) {
    if (a.onAction) {
      ++builds[a.card.id()];
      // An untagged card is recorded as an empty name.
      shownTag[a.card.id()] = a.tag ? a.tag->name() : "";
    }
    return inner(a);
  };
  show();
  controller.jump_to(controller.max_scroll_extent());
  settle();
  ASSERT_EQ(listed(), ids);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(shownTag[ids[i]], i == 1 || i == 2 || i == 22 ? "work" : "") << i;

  // A renamed tag: its cards' tiles only.
  const std::map<std::string, int> before = builds;
  const TagModel shown = state().cardTags().at(ids[1]);
  // The tag is renamed in the library, and a tag notice then makes the list pick up the new name.
  ASSERT_TRUE(LibraryTagExt::updateTag(lib, shown.copy({.name = "office"})));
  notice(work + ":tag");
  for (size_t i = 0; i < ids.size(); ++i) {
    const bool tagged = i == 1 || i == 2 || i == 22;
    EXPECT_EQ(shownTag[ids[i]], tagged ? "office" : "") << i;
    EXPECT_EQ(builds[ids[i]] - before.at(ids[i]), tagged ? 1 : 0) << i;
  }

  // A card that leaves the tag: its tile alone.
  const std::map<std::string, int> again = builds;
  // Clearing one card's tag rebuilds only that card's tile.
  controller.changeCardTag({ids[2]}, std::nullopt);
  settle();
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(shownTag[ids[i]], i == 1 || i == 22 ? "office" : "") << i;
    EXPECT_EQ(builds[ids[i]] - again.at(ids[i]), i == 2 ? 1 : 0) << i;
  }
}

TEST_F(CardListTest, OneScrollLoadsOnePageUntilTheStripWasLaidOutAgain) {
  const auto ids = captureMany(45);
  show();
  controller.jump_to(controller.max_scroll_extent());
  // The second jump falls in the same frame, before the strip is laid out again, so only one page
  // is loaded. That gives 40 of the 45 cards, and the last 5 come only after settle().
  controller.jump_to(controller.max_scroll_extent() - 10);  // same frame, old extent
  EXPECT_EQ(listed().size(), 40u);
  settle();
  controller.jump_to(controller.max_scroll_extent());
  settle();
  EXPECT_EQ(listed(), ids);
}

TEST_F(CardListTest, ANewCaptureGoesToTheHeadAndTheStripJumpsBack) {
  const auto ids = captureMany(25);
  show();
  controller.jump_to(500);
  const std::string fresh = capture("fresh");
  // Only host.pump() runs, with no frame, and the offset is already 0, so the jump back is
  // immediate.
  ASSERT_TRUE(host.sendEvent(std::string(kPasteboardEventChannel), fresh));
  host.pump();
  EXPECT_EQ(controller.offset(), 0);  // at once, not animated
  settle();
  std::vector<std::string> want = {fresh};
  // The page stays at 20 cards: the fresh one plus the first 19 of the old ones, while the total
  // rises to 26.
  for (size_t i = 0; i < 19; ++i) want.push_back(ids[i]);
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(total(), 26);
}

TEST_F(CardListTest, AChangedCardMovesToTheHeadOnlyWhenItWasUpdatedLater) {
  const auto ids = captureMany(10);
  show();
  ASSERT_TRUE(CommonLibraryExt::updateCardDescription(lib, ids[5], "first"));
  notice(ids[5] + ":card");
  ASSERT_TRUE(CommonLibraryExt::updateCardDescription(lib, ids[6], "second"));
  controller.jump_to(300);
  notice(ids[6] + ":card");
  // Unlike a new capture, an update scrolls back with an animation, so right after the notice the
  // offset is still above 0.
  EXPECT_GT(controller.offset(), 0);  // scrolls over 300 ms
  finishAnimations();
  EXPECT_EQ(controller.offset(), 0);
  EXPECT_EQ(firstOf(listed(), 3), (std::vector<std::string>{ids[6], ids[5], ids[0]}));
  EXPECT_EQ(listedCard(ids[6])->description(), "second");

  // Not updated since: it stays where it stands and nothing scrolls.
  controller.jump_to(300);
  // ids[5] has not changed since its last notice, so it keeps index 1 and the strip keeps its
  // offset of 300.
  notice(ids[5] + ":card");
  EXPECT_EQ(controller.offset(), 300);
  EXPECT_EQ(listed()[1], ids[5]);
  EXPECT_EQ(total(), 10);
}

TEST_F(CardListTest, ARemovedCardLeavesAndAnUnknownOneChangesNothing) {
  const auto ids = captureMany(3);
  show();
  ASSERT_TRUE(CommonLibraryExt::markCardRemoved(lib, ids[1]));
  notice(ids[1] + ":card");
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));
  EXPECT_EQ(total(), 2);

  // These three notices should change nothing: one for a card already gone, one for an unknown id
  // and one with an unknown suffix.
  notice(ids[1] + ":card");  // no longer listed and still removed
  notice("no-such-card:card");
  notice("no-such-card:other");
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2]}));
  EXPECT_EQ(total(), 2);
}

TEST_F(CardListTest, InATagViewANewCaptureIsNotListedButTheStripJumpsBack) {
  const std::string work = createTag("work");
  const auto ids = captureMany(6);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  current.tagId = work;
  show();
  const auto before = listed();
  ASSERT_EQ(before.size(), 6u);
  controller.jump_to(200);
  // The capture is untagged, so the tag view does not list it, but the strip still returns to 0.
  notice(capture("outside"));
  EXPECT_EQ(controller.offset(), 0);
  EXPECT_EQ(listed(), before);

  // A listed card changes where it stands, or leaves when it was removed.
  ASSERT_TRUE(CommonLibraryExt::updateCardDescription(lib, before[4], "renamed"));
  // An update in a tag view keeps the card at its place in the tag, with the new description.
  notice(before[4] + ":card");
  EXPECT_EQ(listed(), before);
  EXPECT_EQ(listedCard(before[4])->description(), "renamed");
  ASSERT_TRUE(CommonLibraryExt::markCardRemoved(lib, before[1]));
  notice(before[1] + ":card");
  EXPECT_EQ(listed().size(), 5u);
  EXPECT_EQ(total(), 5);
}

TEST_F(CardListTest, ATagNoticeShowsTheTagsNewNameAndDropsARemovedTag) {
  const std::string work = createTag("work");
  const auto ids = captureMany(3);
  tag(ids[0], work);
  tag(ids[2], work);
  show();
  ASSERT_EQ(tagOf(ids[0]), work);
  ASSERT_EQ(tagOf(ids[1]), std::nullopt);

  const TagModel shown = state().cardTags().at(ids[0]);
  ASSERT_TRUE(LibraryTagExt::updateTag(lib, shown.copy({.name = "office"})));
  notice(work + ":tag");
  EXPECT_EQ(state().cardTags().at(ids[0]).name(), "office");
  EXPECT_EQ(state().cardTags().at(ids[2]).name(), "office");

  // Once the tag is removed, the tag map empties, but the cards stay listed.
  ASSERT_TRUE(LibraryTagExt::markTagRemoved(lib, shown));
  notice(work + ":tag");
  EXPECT_TRUE(state().cardTags().empty());
  EXPECT_EQ(listed().size(), 3u);
}

TEST_F(CardListTest, ReorderingInATagRenumbersTheMovedRangeFromTheFirstValue) {
  const std::string work = createTag("work");
  const auto ids = captureMany(4);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  current.tagId = work;
  show();
  const auto before = listed();
  // The moved range is renumbered downward from the first card's sort value, so with top = T the
  // three moved cards get T, T - 1 and T - 2; before[3] lies outside the range.
  const int64_t top = state().page()->items()[0].sort();

  // The third card's handle dragged onto the first place.
  dragMouse(tileCentre(2), tileCentre(0) - ui::Offset{60, 0}, VUI_BUTTON_PRIMARY);
  const std::vector<std::string> want = {before[2], before[0], before[1], before[3]};
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(listedCard(before[2])->sort(), top);
  EXPECT_EQ(listedCard(before[0])->sort(), top - 1);
  EXPECT_EQ(listedCard(before[1])->sort(), top - 2);

  // The library keeps the new order.
  notice("card");
  EXPECT_EQ(listed(), want);

  // Moving the head behind the third reports 3: it lands at index 2.
  dragMouse(tileCentre(0), tileCentre(2) + ui::Offset{60, 0}, VUI_BUTTON_PRIMARY);
  EXPECT_EQ(listed(), (std::vector<std::string>{want[1], want[2], want[0], want[3]}));
  notice("card");
  EXPECT_EQ(listed(), (std::vector<std::string>{want[1], want[2], want[0], want[3]}));
}

TEST_F(CardListTest, TheHistoryCannotBeReordered) {
  const auto ids = captureMany(3);
  show();
  dragMouse(tileCentre(2), tileCentre(0) - ui::Offset{60, 0}, VUI_BUTTON_PRIMARY);
  EXPECT_EQ(listed(), ids);
  // Outside a tag view tiles get no reorderKey, so dragging does nothing.
  EXPECT_FALSE(tiles.at(ids[0]).reorderKey);
}

TEST_F(CardListTest, TheControllerHandsRemovalsAndTagChangesToTheShownList) {
  const std::string root = createTag("root");
  const std::string sub = createTag("sub", root);
  const std::string other = createTag("other");
  const auto ids = captureMany(4);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, root);
  current.tagId = root;
  show();
  // The shown list registers its state with the controller, and only one state is registered.
  EXPECT_EQ(controller.stateCount(), 1u);

  controller.changeCardTag({ids[0]}, sub);
  EXPECT_EQ(tagOf(ids[0]), sub);
  controller.changeCardTag({ids[0]}, root);
  EXPECT_EQ(tagOf(ids[0]), root);
  controller.changeCardTag({ids[1]}, other);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0], ids[2], ids[3]}));
  EXPECT_EQ(total(), 3);
  controller.changeCardTag({ids[2]}, std::nullopt);
  EXPECT_EQ(tagOf(ids[2]), std::nullopt);

  // Empty id lists change nothing, and ids that are not listed are skipped.
  controller.removeCards({});
  controller.changeCardTag({}, other);
  EXPECT_EQ(listed().size(), 3u);
  controller.removeCards({ids[0], ids[3], "not-listed"});
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[2]}));
  EXPECT_EQ(total(), 1);

  // Rebuilt with another controller, the list moves over to it.
  CardListController next;
  current.controller = &next;
  show();
  // After the rebuild the old controller holds no state and the new one holds one.
  EXPECT_EQ(controller.stateCount(), 0u);
  EXPECT_EQ(next.stateCount(), 1u);
  next.removeCards({ids[2]});
  EXPECT_TRUE(listed().empty());

  // Emptying the tree removes the list's state from the new controller as well.
  t.pump(ui::SizedBox::shrink());
  EXPECT_EQ(next.stateCount(), 0u);
}

TEST_F(CardListTest, AKeywordReloadsFromTheStartAndATagStartsAfresh) {
  const auto ids = captureMany(3, "apple ");
  const std::string pear = capture("pear");
  const std::string work = createTag("work");
  tag(pear, work);
  show();
  ASSERT_EQ(listed().size(), 4u);
  EXPECT_EQ(tagOf(pear), work);

  current.keyword = "apple";
  show();
  EXPECT_EQ(listed(), ids);

  current.keyword.reset();
  current.tagId = work;
  show();
  EXPECT_EQ(listed(), (std::vector<std::string>{pear}));
  EXPECT_EQ(state().cardTags().size(), 1u);
  // The list reports the host's cards directory as its data path.
  EXPECT_EQ(state().cardDataPath(), host.cardsDirectory);
}

TEST_F(CardListTest, SourceAppsAreKeptBesideTheCardsAndFollowTheirNotices) {
  capture("from the editor", "text/plain", {}, "Editor");
  const std::string plain = capture("no app");
  show();
  // The plain capture is newer, so the card from the editor is second.
  const CardModel* card = listedCard(listed()[1]);
  ASSERT_TRUE(card->appId());
  const std::string app = *card->appId();
  ASSERT_EQ(state().apps().count(app), 1u);
  EXPECT_EQ(listedCard(plain)->appId(), std::nullopt);

  notice(app + ":app");
  EXPECT_EQ(state().apps().count(app), 1u);
  // Notices for an unknown app, or with no id, leave the app map at one entry.
  notice("no-such-app:app");
  notice("app");
  EXPECT_EQ(state().apps().size(), 1u);
}

TEST_F(CardListTest, AnEmptyListSaysSo) {
  inPanel = true;  // with the program's texts
  show();
  EXPECT_NE(t.platform.painted_text().find("No content"), std::string::npos)
      << t.platform.painted_text();
  ASSERT_NE(state().page(), nullptr);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(total(), 0);
}

TEST_F(CardListTest, DraggingWithTheSecondaryButtonCarriesTheSelectedCards) {
  const auto ids = captureMany(3);
  current.selection = std::map<std::string, bool>{{ids[0], true}, {ids[2], true}};
  show();
  // With the 300-pixel window and a 40-pixel drop zone, the drag below ends at y = 290, inside the
  // zone that spans 260 to 300.
  const double tileMiddle = (300 - kDropZoneHeight - CardList::kGapBelow) / 2;
  const double tileWidth = (300 - kDropZoneHeight - CardList::kGapBelow) * CardList::kAspectRatio;
  auto drag = [&](double x) {
    t.pointer(ui::PointerPhase::kDown, {x, tileMiddle}, VUI_BUTTON_SECONDARY);
    for (double y = tileMiddle; y <= 290; y += 20) {
      t.pointer(ui::PointerPhase::kMove, {x, y}, VUI_BUTTON_SECONDARY);
      t.frame();
    }
    t.pointer(ui::PointerPhase::kUp, {x, 290}, 0);
    t.frame();
  };
  // The second tile is not selected: it cannot be dragged.
  drag(CardList::kLeadingGap + tileWidth + CardList::kGapAfter + tileWidth / 2);
  // While a selection exists, an unselected tile cannot be dragged.
  EXPECT_TRUE(dropped.empty());
  // Dragging a selected tile carries every selected card in list order, ids[0] then ids[2].
  drag(CardList::kLeadingGap + tileWidth / 2);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].kind, DragItem::kCards);
  EXPECT_EQ(dropped[0].ids, (std::vector<std::string>{ids[0], ids[2]}));

  current.selection.reset();
  show();
  // With no selection, the dragged tile carries just its own card.
  drag(CardList::kLeadingGap + tileWidth + CardList::kGapAfter + tileWidth / 2);
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[1].ids, (std::vector<std::string>{ids[1]}));
}

TEST_F(CardListTest, TheWheelTurnsTheStripAndItsBarKeepsClearOfTheEnds) {
  captureMany(10);
  show();
  const uint32_t hint = ui::ThemeData::light().hint_color.argb;
  auto thumb = [&] {
    std::vector<ui::Rect> found;
    // The thumb is the only rounded rectangle in the theme's hint colour.
    for (const auto& c : t.platform.commands_of("rrect"))
      if (c.color == hint) found.push_back(c.rect);
    EXPECT_EQ(found.size(), 1u) << "one thumb";
    return found.empty() ? ui::Rect{} : found.front();
  };
  const ui::Rect atStart = thumb();
  // At the start the thumb begins 200 pixels in from the left, and its bottom meets the drop zone
  // at 300 - 40 = 260.
  EXPECT_EQ(atStart.left, 200);
  EXPECT_EQ(atStart.bottom, 300 - kDropZoneHeight);

  // A vertical wheel delta scrolls the horizontal strip by the same amount: +120 gives 120, then
  // -50 gives 70.
  t.pointer(ui::PointerPhase::kScroll, {100, 100}, 0, 1, ui::PointerDevice::kMouse, {0, 120});
  EXPECT_EQ(controller.offset(), 120);
  t.pointer(ui::PointerPhase::kScroll, {100, 100}, 0, 1, ui::PointerDevice::kMouse, {0, -50});
  EXPECT_EQ(controller.offset(), 70);

  controller.jump_to(controller.max_scroll_extent());
  settle();
  // At the end, the thumb stops 200 pixels short of the right edge.
  EXPECT_EQ(thumb().right, 800 - 200);
}

TEST_F(CardListTest, FocusComingIntoTheStripGoesToTheAskingTileOrElseTheFirst) {
  focusableTiles = true;
  const auto ids = captureMany(10);
  show();
  outside.request_focus();
  settle();

  // Asked while the strip is without the focus: that tile gets it.
  tiles.at(ids[3]).onRequestFocus(*tileFocus.at(ids[3]));
  settle();
  EXPECT_TRUE(tileFocus.at(ids[3])->has_primary_focus());

  // Coming in another way, with nothing remembered: the first tile, at the strip's start.
  outside.request_focus();
  controller.jump_to(300);
  // Focus that comes in through another tile goes to the first tile, and the strip scrolls back to
  // 0.
  tileFocus.at(ids[5])->request_focus();
  settle();
  EXPECT_TRUE(tileFocus.at(ids[0])->has_primary_focus());
  EXPECT_EQ(controller.offset(), 0);

  // The window left and came back: nothing moves.
  tileFocus.at(ids[4])->request_focus();
  controller.jump_to(300);
  // Losing the window focus and regaining it neither moves the focus nor scrolls.
  t.ui.focus().set_view_focused(false);
  settle();
  t.ui.focus().set_view_focused(true);
  settle();
  EXPECT_TRUE(tileFocus.at(ids[4])->has_primary_focus());
  EXPECT_EQ(controller.offset(), 300);
}

TEST_F(CardListTest, CardTilesShowTheCardsAndHandTheirKeysAndClicksToTheList) {
  // Clearing the tile args makes the list build the program's real tiles instead of the fixture's
  // boxes.
  current.tile = {};  // the program's own tiles
  const auto ids = captureMany(2);
  show();
  const std::string painted = t.platform.painted_text();
  EXPECT_NE(painted.find("card 0"), std::string::npos) << painted;
  EXPECT_NE(painted.find("card 1"), std::string::npos) << painted;

  t.click({tileCentre(0).dx, 10});  // on the header: the first click focuses the tile
  settle();
  ui::KeyEvent enter;
  enter.logical = ui::keys::kEnter;
  // Enter is sent as a key down and then an up; together they paste the focused first card once.
  t.ui.handle_key(enter);
  enter.phase = ui::KeyPhase::kUp;
  t.ui.handle_key(enter);
  settle();
  ASSERT_EQ(calls("pasteCard").size(), 1u);
  EXPECT_EQ(calls("pasteCard")[0].find("id")->as_string(), ids[0]);

  host.answer("openCardContextMenu", "remove");
  // A secondary click opens the host's menu on that tile, and the queued "remove" answer drops the
  // card.
  t.click(tileCentre(1), VUI_BUTTON_SECONDARY);
  settle();
  ASSERT_EQ(calls("openCardContextMenu").size(), 1u);
  EXPECT_EQ(calls("openCardContextMenu")[0].find("cardId")->as_string(), ids[1]);
  EXPECT_EQ(listed(), (std::vector<std::string>{ids[0]}));
}

TEST_F(CardListTest, InATagViewATilesHeaderMovesItsCard) {
  current.tile = {};
  const std::string work = createTag("work");
  const auto ids = captureMany(3);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) tag(*it, work);
  current.tagId = work;
  show();
  const auto before = listed();
  // Only the header, at y = 20, is dragged, and that alone reorders the card in the tag view.
  dragMouse({tileCentre(2).dx, 20}, {tileCentre(0).dx - 60, 20}, VUI_BUTTON_PRIMARY);
  EXPECT_EQ(listed(), (std::vector<std::string>{before[2], before[0], before[1]}));
  for (const auto& l : t.platform.logs) EXPECT_LT(l.level, 1000) << l.message;
}

}  // namespace
}  // namespace velmora::app
