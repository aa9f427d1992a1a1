/*
 * Provides CardListTest, which mounts a CardListFragment in an 800x300 test window over a fresh
 * library and a fake host messenger. SetUp replaces the tile builder with a recorder: it keeps
 * each tile's latest CardTileArgs in `tiles` and returns an empty box, so tests drive the list
 * through those callbacks. show() mounts the tree once and afterwards rebuilds it by bumping
 * `version`; settle() pumps host messages and then draws two frames. The other helpers read the
 * list's state through fragmentKey, or the library directly. Fields such as `current`, inPanel and
 * focusableTiles must be set before the first show().
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "entry/my_app.h"
#include "ext/drag_item.h"
#include "fragment/card/card_list_fragment.h"
#include "fragment/card/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "fragment/tests/library_fixture.h"
#include "hook/data_bridge_scope.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/transitions.h"
#include "velmora/codec/debug_string.hpp"

namespace velmora::app::testing {

// A card list in a window of its own, over a fresh database and the in-process host. Tiles are
// plain boxes that remember what the list gave them.
class CardListTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The controller is attached here, so every fragment built by show() uses the fixture's
    // controller unless a test swaps it.
    current.controller = &controller;
    current.tile.build = [this](const CardTileArgs& a) {
      // Only builds that carry onAction are recorded. insert_or_assign keeps the newest args per
      // card, so callbacks and tags reflect the latest build.
      if (a.onAction) tiles.insert_or_assign(a.card.id(), a);  // not the drag image
      if (a.onAction && focusableTiles) {
        // Nodes live in tileFocus keyed by card id and are made once, so a rebuilt tile keeps the
        // same node and its focus.
        auto& node = tileFocus[a.card.id()];
        if (!node) node = std::make_unique<ui::FocusNode>(a.card.id());
        return ui::make<ui::Focus>({.child = ui::make<ui::Listener>(
                                        {.behavior = ui::RenderPointerListener::Behavior::kOpaque,
                                         .child = ui::make<ui::SizedBox>({})}),
                                    .focus_node = node.get()});
      }
      ui::WidgetPtr box =
          ui::make<ui::Listener>({.behavior = ui::RenderPointerListener::Behavior::kOpaque,
                                  .child = ui::make<ui::SizedBox>({})});
      // As the tile's header does in tag views, the whole box moves the card.
      if (a.reorderKey) box = ui::make<ui::ReorderableDragHandle>({.index = a.index, .child = box});
      return box;
    };
    // Hotkey-recording requests are only logged, so tests can check which card asked.
    current.tile.enableInputHotkey = [this](const std::string& id) { recording.push_back(id); };
  }
  // An empty tree is pumped so the fragment is disposed while the fixture's members still exist;
  // the controller then drops its state, which the test for controller handover counts.
  void TearDown() override { t.pump(ui::SizedBox::shrink()); }

  // The first call builds the tree. Later calls bump `version`, so the AnimatedBuilder calls
  // fragment() again with the current args under the same fragmentKey, keeping the list's state.
  void show() {
    if (!shown) {
      shown = true;
      auto content = [this] {
        return ui::make<ui::AnimatedBuilder>(
            {.animation = &version, .builder = [this](ui::BuildContext& c) {
               // The build context is kept in `home` for tests that need one inside the tree.
               home = &c;
               return ui::column({.children = {ui::expanded(fragment()), dropZone()},
                                  .cross_axis_alignment = ui::CrossAxisAlignment::kStretch});
             }});
      };
      // In the panel (the program's own root, which dialogs need) or under a bare navigator.
      ui::WidgetPtr root =
          inPanel ? ui::make<MyApp>({.home = [content](ui::FocusNode&) { return content(); }})
                  : ui::make<ui::Navigator>(
                        {.home = [content](ui::BuildContext&) { return content(); }});
      t.pump(std::make_shared<const DataBridgeScope>(bridge, root));
      if (inPanel) {
        // In the panel, pending host messages are delivered first, and then a window event
        // "afterShow" is sent, which the host must accept.
        host.pump();
        ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), "afterShow"));
      }
    } else {
      version.set_value(version.value() + 1);
    }
    settle();
  }
  ui::WidgetPtr fragment() {
    return ui::make<CardListFragment>({.keyword = current.keyword,
                                       .filters = current.filters,
                                       .tagId = current.tagId,
                                       .controller = current.controller,
                                       .selection = current.selection,
                                       .onSelect = current.onSelect,
                                       .onClearTag = current.onClearTag,
                                       .tile = current.tile,
                                       .key = fragmentKey});
  }
  // A strip along the bottom that takes dragged cards.
  ui::WidgetPtr dropZone() {
    return ui::make<ui::SizedBox>(
        {.height = kDropZoneHeight,
         .child = ui::make<ui::Focus>(
             {.child = ui::typed_drag_target<DragItem>(
                  [](ui::BuildContext&, bool) {
                    return ui::make<ui::Listener>(
                        {.behavior = ui::RenderPointerListener::Behavior::kOpaque,
                         .child = ui::SizedBox::expand()});
                  },
                  {}, [this](const DragItem& item) { dropped.push_back(item); }),
              .focus_node = &outside})});
  }
  // Delivers the host's answers and events, then draws.
  void settle() {
    // Host replies come first so their effects are drawn. The second frame draws work scheduled
    // during the first, such as tags for a page loaded ahead.
    host.pump();
    t.frame();
    t.frame();
  }
  void notice(const std::string& text) {
    // The text is whatever the list parses from the pasteboard channel. The tests send a bare card
    // id, "id:card", "id:tag", "id:app", or a bare "card" or "app".
    ASSERT_TRUE(host.sendEvent(std::string(kPasteboardEventChannel), text));
    settle();
  }
  // Lets running scroll animations end.
  void finishAnimations() {
    for (int i = 0; i < 40; ++i) t.frame();
  }

  CardListState& state() {
    // The state is found through the element that fragmentKey marks, so it survives rebuilds by
    // show().
    auto* element = dynamic_cast<ui::StatefulElement*>(fragmentKey.current_element());
    EXPECT_NE(element, nullptr);
    return static_cast<CardListState&>(element->state());
  }
  std::vector<std::string> listed() {
    std::vector<std::string> ids;
    // The page is null until the first load, and then no ids are given.
    if (state().page())
      for (const CardModel& c : state().page()->items()) ids.push_back(c.id());
    return ids;
  }
  // -1 marks that no page exists yet, as distinct from an empty page with a count of 0.
  int64_t total() { return state().page() ? state().page()->count() : -1; }
  // Reads the tags the list holds for its cards, not the library.
  std::optional<std::string> tagOf(const std::string& cardId) {
    auto it = state().cardTags().find(cardId);
    return it == state().cardTags().end() ? std::nullopt
                                          : std::optional<std::string>(it->second.id());
  }
  // Drags with the mouse from one point to another in small steps.
  void dragMouse(ui::Offset from, ui::Offset to, std::uint32_t buttons) {
    t.pointer(ui::PointerPhase::kDown, from, buttons);
    // The ten moves, each with a frame, let drag recognizers pass their slop and animate. The up
    // event carries no buttons.
    for (int i = 1; i <= 10; ++i) {
      t.pointer(ui::PointerPhase::kMove, from + (to - from) * (i / 10.0), buttons);
      t.frame();
    }
    t.pointer(ui::PointerPhase::kUp, to, 0);
    settle();
  }
  // The middle of the tile at `index` while the strip stands at its start.
  ui::Offset tileCentre(int index) const {
    // A tile is as tall as the 300-pixel window less the drop zone and the gap below, and its
    // width follows from the aspect ratio. Index i starts at kLeadingGap + i * (width +
    // kGapAfter).
    const double height = 300 - kDropZoneHeight - CardList::kGapBelow;
    const double width = height * CardList::kAspectRatio;
    return {CardList::kLeadingGap + index * (width + CardList::kGapAfter) + width / 2, height / 2};
  }
  const CardModel* listedCard(const std::string& id) {
    // The pointer is into the current page's items and must not be kept across changes to the
    // page; tests copy the card when they need it afterwards.
    for (const CardModel& c : state().page()->items())
      if (c.id() == id) return &c;
    return nullptr;
  }

  // `n` captures, oldest first; answers their ids newest first (the list's order).
  std::vector<std::string> captureMany(int n, const std::string& prefix = "card ") {
    std::vector<std::string> ids;
    // Each capture goes to the front. For n = 3 the ids are those of "card 2", "card 1", "card 0".
    for (int i = 0; i < n; ++i) ids.insert(ids.begin(), capture(prefix + std::to_string(i)));
    return ids;
  }
  std::string createTag(const std::string& name,
                        const std::optional<std::string>& parent = std::nullopt) {
    std::string id;
    // The id is set only by the callback; if the library refuses, it stays empty and the EXPECT
    // fails.
    EXPECT_TRUE(LibraryTagExt::createTag(
        lib, ArgbColor{}, [&](const TagModel& t) { id = t.id(); }, name, parent));
    return id;
  }
  void tag(const std::string& cardId, const std::string& tagId) {
    ASSERT_TRUE(CommonLibraryExt::setCardTag(lib, cardId, tagId));
  }
  std::optional<CardModel> stored(const std::string& id) {
    std::optional<CardModel> out;
    // The result stays empty when loadCard never calls back, for example for an unknown id.
    CommonLibraryExt::loadCard(lib, id, [&](const CardModel& c) { out = c; });
    return out;
  }

  // The window-channel calls of one method, in order.
  std::vector<codec::Value> calls(const std::string& method) {
    std::vector<codec::Value> out;
    // Only window-channel calls are searched; URL launches are on another channel.
    for (const auto& c : host.windowCalls())
      if (c.method == method) out.push_back(c.argument);
    return out;
  }

  static constexpr double kDropZoneHeight = 40;
  // tileFocus is declared before the window `t`, so it is destroyed after it.
  std::map<std::string, std::unique_ptr<ui::FocusNode>> tileFocus;
  ui::testing::TestUi t{{800, 300}};
  FakeHostMessenger host;
  DataBridge bridge{host};
  CardListController controller;
  // fragment() reads these args at every show(), so tests change them and call show() again.
  CardListFragment::Args current;
  ui::ValueNotifier<int> version{0};
  // The key lets state() find the same list state across rebuilds.
  ui::GlobalKey fragmentKey{"card list"};
  ui::BuildContext* home = nullptr;
  std::map<std::string, CardTileArgs> tiles;
  std::vector<std::string> recording;
  std::vector<DragItem> dropped;
  // Tiles with focus nodes of their own (declared before the window, which they outlive).
  bool focusableTiles = false;
  bool inPanel = false;
  // Attached to the drop zone, so tests can take focus out of the strip.
  ui::FocusNode outside{"outside the strip"};
  bool shown = false;
};

}  // namespace velmora::app::testing
