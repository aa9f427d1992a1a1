// The tag rows on the headless toolkit, over a real database and the in-process host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "ext/drag_item.h"
#include "fragment/card/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "fragment/tag/tag_colors.h"
#include "fragment/tag/tag_list_controller.h"
#include "fragment/tag/tag_list_fragment.h"
#include "fragment/tests/library_fixture.h"
#include "home/hotkey_manager.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/editing/render_editable.h"
#include "ui/foundation/listenable.h"
#include "ui/hooks/hooks.h"
#include "ui/icons/render_icon.h"
#include "ui/painting/platform_table.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

using ui::Offset;
using ui::PointerPhase;

// The home page's hotkey side, as the rows see it: the test presses hotkeys through it.
class FakeHotkeys : public ui::StatefulWidget {
 public:
  FakeHotkeys(ui::WidgetPtr child, std::vector<HotkeyManager::ListenerHandle>* listeners)
      : child(std::move(child)), listeners(listeners) {}
  ui::WidgetPtr child;
  std::vector<HotkeyManager::ListenerHandle>* listeners;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// The rows find their HotkeyManager above them, so this state stands in for the home page and
// records their listeners in the fixture's list.
class FakeHotkeysState : public ui::State<FakeHotkeys>, public HotkeyManager {
 public:
  std::function<void()> listenHotkey(ListenerHandle listener, bool keyup) override {
    // The rows must listen on key-down only; a key-up registration fails the test.
    EXPECT_FALSE(keyup);
    auto* list = widget().listeners;
    // A repeated registration is ignored, so a listener is called once per hotkey.
    if (std::find(list->begin(), list->end(), listener) == list->end()) list->push_back(listener);
    // The returned remover takes the listener out again, so an unmounted row stops hearing
    // hotkeys.
    return [list, listener] { list->erase(std::find(list->begin(), list->end(), listener)); };
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

std::unique_ptr<ui::StateBase> FakeHotkeys::create_state() const {
  return std::make_unique<FakeHotkeysState>();
}

// Rebuilds whenever the test changes the rows' arguments.
class Stage : public ui::HookWidget {
 public:
  explicit Stage(std::function<ui::WidgetPtr()> content, ui::ChangeNotifier* changed)
      : content(std::move(content)), changed(changed) {}
  std::function<ui::WidgetPtr()> content;
  ui::ChangeNotifier* changed;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Subscribing makes bump() rebuild the content, which rereads the fixture's current root and
    // sub args.
    ui::use_listenable(context, changed);
    return content();
  }
};

class Bump : public ui::ChangeNotifier {
 public:
  void bump() { notify_listeners(); }
};

// Each band of the window is this tall: band 0 is the root row, band 1 the sub-tag row or an empty
// box, band 2 the draggable card. texts and centreOf pick bands by this height.
constexpr double kRowHeight = 40;

class TagRowTest : public testing::LibraryTest {
 protected:
  TagRowTest() {
    root.firstLabel = "History";
    // Records the chosen name, with "-" for the first item, then feeds the chosen id back into the
    // args and rebuilds, as a parent page would.
    root.onSelect = [this](const std::optional<TagModel>& t) {
      selected.push_back(t ? t->name() : "-");
      root.chosenId = t ? std::optional(t->id()) : std::nullopt;
      stageChanged.bump();
    };
    root.onCardDrop = [this](const std::vector<std::string>& cards, const std::string& tagId) {
      cardDrops.push_back({cards, tagId});
    };
    root.onTagMove = [this](const std::vector<std::string>& tags,
                            const std::optional<std::string>& parent) {
      tagMoves.push_back({tags, parent});
      // Forwards the move to the controller so the mounted sub-tag row hears it, the way the panel
      // links its two rows.
      controller.updateTags(tags, parent);
    };
    sub.firstLabel = "All";
    // Only the sub row gets the controller; the root row's stays null.
    sub.controller = &controller;
    sub.onSelect = [this](const std::optional<TagModel>& t) {
      subSelected.push_back(t ? t->name() : "-");
      sub.chosenId = t ? std::optional(t->id()) : std::nullopt;
      stageChanged.bump();
    };
  }

  TagModel makeTag(const std::string& name, std::optional<std::string> parent = std::nullopt,
                   ArgbColor color = ArgbColor{0xFF336699}) {
    // The callback must have run by the time createTag returns, or the expectation below fails.
    std::optional<TagModel> made;
    LibraryTagExt::createTag(
        lib, color, [&](const TagModel& t) { made = t; }, name, parent);
    EXPECT_TRUE(made) << name;
    return *made;
  }
  std::optional<TagModel> stored(const std::string& id) {
    std::optional<TagModel> tag;
    // Loads removed tags too; the removal test relies on this to see that a removed tag is only
    // marked.
    CommonLibraryExt::loadTag(lib, id, [&](const TagModel& t) { tag = t; });
    return tag;
  }
  // The tag unless it was removed.
  std::optional<TagModel> live(const std::string& id) {
    std::optional<TagModel> tag;
    // Unlike stored, this finds nothing for a tag that is marked removed.
    LibraryTagExt::loadTagByIds(lib, {id}, [&](const TagModel& t) { tag = t; });
    return tag;
  }

  void show() {
    // English texts let the tests find menu items and buttons such as "Rename" and "Ok" by their
    // labels.
    auto texts = std::shared_ptr<const AppLocalizations>(lookupAppLocalizations("en"));
    auto content = [this] {
      std::vector<ui::WidgetPtr> rows;
      rows.push_back(ui::make<ui::SizedBox>(
          {.height = kRowHeight, .child = ui::make<TagListFragment>(TagListFragment::Args(root))}));
      if (showSub) {
        rows.push_back(ui::make<ui::SizedBox>(
            {.height = kRowHeight,
             .child = ui::make<TagListFragment>(TagListFragment::Args(sub))}));
      } else {
        // The empty box keeps the card in band 2 while the sub row is hidden.
        rows.push_back(ui::make<ui::SizedBox>({.height = kRowHeight}));
      }
      rows.push_back(ui::make<ui::Align>(
          {.alignment = ui::Alignment::top_left(),
           .child = ui::make<ui::Draggable>(
               {.data = DragItem{DragItem::kCards, dragCards},
                .child =
                    ui::make<ui::SizedBox>({.width = 100, .height = 40, .child = ui::text("card")}),
                .feedback = ui::text("flying card"),
                .buttons = VUI_BUTTON_SECONDARY})}));
      return ui::column(
          {.children = std::move(rows), .cross_axis_alignment = ui::CrossAxisAlignment::kStretch});
    };
    t.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<AppLocalizationsScope>(
                    {.localizations = texts,
                     .child = ui::make<ui::Navigator>({.home = [this, content](ui::BuildContext&) {
                       return std::make_shared<const FakeHotkeys>(
                           std::make_shared<const Stage>(content, &stageChanged), &listeners);
                     }})})));
    // Settles at once so the rows' first loads and the host's answers are in place before the test
    // looks.
    settle();
  }
  void rebuild() {
    stageChanged.bump();
    settle();
  }
  // Delivers the host's answers, echoes every new tag notice as the host does (on the pasteboard
  // channel, as the id and ":tag"), and draws.
  void settle() {
    host.pump();
    const auto calls = host.windowCalls();
    // echoed marks how far the host calls have already been echoed, so each notice is echoed once
    // across many settles.
    for (; echoed < calls.size(); ++echoed) {
      if (calls[echoed].method != "notifyDataChanged") continue;
      const auto id = calls[echoed].argument.find("id")->as_string();
      // Clearing echo leaves the rows with only their own calls and no notice coming back.
      if (echo) host.sendEvent(std::string(kPasteboardEventChannel), std::string(*id) + ":tag");
    }
    // The second pump delivers the echoed events. Two frames then lay out and draw what those
    // events changed.
    host.pump();
    t.frame();
    t.frame();
  }
  // The host calls of the tag rows, in order: "notify <id> <type> <action>", "reload +<id>" or
  // "reload -<id>".
  std::vector<std::string> tagCalls() const {
    std::vector<std::string> out;
    for (const auto& c : host.windowCalls()) {
      if (c.method == "notifyDataChanged") {
        out.push_back("notify " + std::string(*c.argument.find("id")->as_string()) + " " +
                      std::to_string(*c.argument.find("type")->as_integer()) + " " +
                      std::to_string(*c.argument.find("action")->as_integer()));
      } else if (c.method == "reloadTag") {
        // A reloadTag argument may carry an "updated" and a "removed" list; each id becomes
        // "reload +id" or "reload -id", and the first letter of the key tells which.
        for (const char* key : {"updated", "removed"}) {
          const auto* list = c.argument.find(key);
          if (!list || list->is_null()) continue;
          // Walks the list until at(i) returns null.
          for (size_t i = 0; const auto* v = list->at(i); ++i)
            out.push_back(std::string("reload ") + (key[0] == 'u' ? "+" : "-") +
                          std::string(*v->as_string()));
        }
      }
    }
    return out;
  }

  // Texts drawn in one band of the window, left to right.
  std::vector<std::string> texts(int band) {
    std::vector<std::pair<double, std::string>> found;
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
      const Offset at = p->local_to_global({});
      // A paragraph belongs to a band by the y of its top-left corner.
      if (at.dy < band * kRowHeight || at.dy >= (band + 1) * kRowHeight) continue;
      std::string s;
      p->text().collect_plain_text(s);
      found.emplace_back(at.dx, s);
    }
    // Sorting by x gives left-to-right order; equal x falls back to the text.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [x, s] : found) out.push_back(s);
    return out;
  }
  Offset centreOf(const std::string& text, int band = 0) {
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
      std::string s;
      p->text().collect_plain_text(s);
      const Offset at = p->local_to_global({});
      if (s == text &&
          (band < 0 || (at.dy >= band * kRowHeight && at.dy < (band + 1) * kRowHeight)))
        return at + Offset{p->size().width / 2, p->size().height / 2};
    }
    // The failure is recorded and a zero offset returned, so the test goes on and reports further
    // mismatches.
    ADD_FAILURE() << "no text " << text;
    return {};
  }
  double leftOf(const std::string& text) {
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
      std::string s;
      p->text().collect_plain_text(s);
      if (s == text) return p->local_to_global({}).dx;
    }
    ADD_FAILURE() << "no text " << text;
    return 0;
  }
  bool editing() {
    // True while any text editor is on screen: a chip's rename field, the new-tag field or the
    // dialog's field.
    return !ui::testing::find_boxes<ui::RenderEditable>(t.ui.render_view()).empty();
  }

  void tap(Offset at) {
    t.click(at);
    settle();
  }
  void secondaryClick(Offset at) {
    t.click(at, VUI_BUTTON_SECONDARY);
    settle();
  }
  void type(const std::string& s) {
    for (char c : s) {
      ui::KeyEvent e;
      e.logical = ui::keys::character(char32_t(c));
      e.character = std::string(1, c);
      t.ui.handle_key(e);
    }
    settle();
  }
  void press(ui::LogicalKey k) {
    // Sends the key down and then up, as one press.
    ui::KeyEvent e;
    e.logical = k;
    t.ui.handle_key(e);
    ui::KeyEvent up = e;
    up.phase = ui::KeyPhase::kUp;
    t.ui.handle_key(up);
    settle();
  }
  void hotkey(HotkeyPreferenceKeys key) {
    // Copied because a listener may add or remove listeners while it runs, which would disturb a
    // loop over the live list.
    const auto now = listeners;
    for (const auto& l : now) (*l)(key);
    settle();
  }
  // A drag with the secondary button from one point to another.
  void secondaryDrag(Offset from, Offset to) {
    t.pointer(PointerPhase::kDown, from, VUI_BUTTON_SECONDARY);
    // The first move is 6 straight down; a sideways start does not pick a chip up, as the sub-tag
    // drop test shows.
    t.pointer(PointerPhase::kMove, from + Offset{0, 6}, VUI_BUTTON_SECONDARY);
    t.pointer(PointerPhase::kMove, to, VUI_BUTTON_SECONDARY);
    // A frame before release lets the drag's feedback and targets take part in the drop.
    t.frame();
    // The release carries no button.
    t.pointer(PointerPhase::kUp, to);
    settle();
  }

  testing::FakeHostMessenger host;
  DataBridge bridge{host, lookup()};
  TagListController controller;
  TagListFragment::Args root, sub;
  bool showSub = false;
  bool echo = true;
  size_t echoed = 0;
  std::vector<std::string> dragCards;
  Bump stageChanged;
  std::vector<HotkeyManager::ListenerHandle> listeners;
  std::vector<std::string> selected, subSelected;
  std::vector<std::pair<std::vector<std::string>, std::string>> cardDrops;
  std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> tagMoves;
  // Last, so that the rows go before everything they use.
  ui::testing::TestUi t{{800, 300}};
};

TEST_F(TagRowTest, ListsTheParentsTagsHighestSortFirstAndChoosesThem) {
  const TagModel work = makeTag("Work");
  const TagModel home = makeTag("Home");
  makeTag("Mail", work.id());
  show();
  // Mail is a sub-tag of Work and so stays out of the root row; Home, made after Work, is listed
  // before it.
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Home", "Work"}));

  tap(centreOf("Work"));
  tap(centreOf("History"));
  // Choosing History reports none, recorded as "-".
  EXPECT_EQ(selected, (std::vector<std::string>{"Work", "-"}));

  // Choosing a root tag opens its sub-tag row.
  showSub = true;
  sub.parentId = work.id();
  rebuild();
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "Mail"}));
  sub.parentId = home.id();
  rebuild();
  // A parent without sub-tags shows the "No category" placeholder.
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "No category"}));
}

TEST_F(TagRowTest, RowWithoutStorageShowsNoCategory) {
  // With the library's list_root_tag hidden, the row gets no tags and shows the placeholder.
  hidden.insert("list_root_tag");
  makeTag("Work");
  show();
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "No category"}));
}

TEST_F(TagRowTest, NextAndPreviousKeysStepThroughTheRowAndItsFirstItem) {
  const TagModel a = makeTag("A");
  LibraryTagExt::sortTag(lib, {{a.id(), 30}, {makeTag("B").id(), 20}, {makeTag("C").id(), 10}});
  makeTag("SubA", a.id());
  show();
  using K = HotkeyPreferenceKeys;
  // Traced from none: next gives A, B, C, then steps past the end to "-". prev from none wraps to
  // C, then B. The sub-tag keys have no sub row to reach yet, and quickSearch is not a tag key.
  for (K k : {K::nextTag, K::nextTag, K::nextTag, K::nextTag, K::prevTag, K::prevTag, K::nextSubTag,
              K::prevSubTag, K::quickSearch})
    hotkey(k);
  EXPECT_EQ(selected, (std::vector<std::string>{"A", "B", "C", "-", "C", "B"}));

  // The sub-tag row hears only its own keys.
  showSub = true;
  sub.parentId = a.id();
  rebuild();
  selected.clear();
  hotkey(K::nextSubTag);
  hotkey(K::nextSubTag);
  hotkey(K::prevSubTag);
  // next gives SubA, then steps past the end to "-"; prev from none wraps to the last tag, SubA.
  EXPECT_EQ(subSelected, (std::vector<std::string>{"SubA", "-", "SubA"}));
  EXPECT_TRUE(selected.empty());
}

TEST_F(TagRowTest, KeysDoNothingWithoutTags) {
  show();
  hotkey(HotkeyPreferenceKeys::nextTag);
  hotkey(HotkeyPreferenceKeys::prevTag);
  EXPECT_TRUE(selected.empty());
}

TEST_F(TagRowTest, AddButtonCreatesAColouredTagThatArrivesWithTheNotice) {
  makeTag("Old");
  show();
  // The add button sits 40 to the right of History's centre.
  tap(centreOf("History") + Offset{40, 0});  // the add button just after the first item
  ASSERT_TRUE(editing());
  type("Work");
  press(ui::keys::kEnter);
  EXPECT_FALSE(editing());

  const auto roots = LibraryTagExt::loadTag(lib).items();
  ASSERT_EQ(roots.size(), 2u);
  const TagModel& work = roots[0];
  EXPECT_EQ(work.name(), "Work");
  // A tag made with the add button takes its colour from kTagColors.
  EXPECT_NE(std::find(kTagColors.begin(), kTagColors.end(), work.color()), kTagColors.end());
  // Saving sends one change notice and one reload, both for the new tag.
  EXPECT_EQ(tagCalls(),
            (std::vector<std::string>{"notify " + work.id() + " 1 0", "reload +" + work.id()}));
  // Work arrives with the echoed notice and goes to the front as the newest tag.
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Work", "Old"}));
}

TEST_F(TagRowTest, EmptyEnterCreatesNothingAndLeavingTheFieldCreatesTheTag) {
  show();
  const Offset add = centreOf("History") + Offset{40, 0};
  tap(add);
  press(ui::keys::kEnter);
  EXPECT_FALSE(editing());
  // Enter on an empty field closes the editor, stores nothing and calls the host for nothing.
  EXPECT_TRUE(LibraryTagExt::loadTag(lib).items().empty());
  EXPECT_TRUE(tagCalls().empty());

  tap(add);
  type("Later");
  // Losing focus commits the name just as Enter does.
  t.ui.focus().primary_focus()->unfocus();
  settle();
  EXPECT_FALSE(editing());
  ASSERT_EQ(LibraryTagExt::loadTag(lib).items().size(), 1u);
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Later"}));
  // Again one notice and one reload.
  EXPECT_EQ(tagCalls().size(), 2u);
}

TEST_F(TagRowTest, NewTagWithoutStoredAnswerAddsNothing) {
  // With insert_tag hidden the store gives no answer, so nothing is announced or added.
  hidden.insert("insert_tag");
  show();
  tap(centreOf("History") + Offset{40, 0});
  type("Lost");
  press(ui::keys::kEnter);
  EXPECT_FALSE(editing());
  EXPECT_TRUE(tagCalls().empty());
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "No category"}));
}

TEST_F(TagRowTest, RenameFromTheMenuSavesAndTheChipFollowsTheNotice) {
  const TagModel work = makeTag("Work");
  show();
  secondaryClick(centreOf("Work"));
  // The menu is drawn outside the rows, hence band -1.
  tap(centreOf("Rename", -1));
  ASSERT_TRUE(editing());
  // Four backspaces clear "Work".
  for (int i = 0; i < 4; ++i) press(ui::keys::kBackspace);
  type("Office");
  press(ui::keys::kEnter);
  EXPECT_EQ(stored(work.id())->name(), "Office");
  EXPECT_EQ(tagCalls(),
            (std::vector<std::string>{"notify " + work.id() + " 1 0", "reload +" + work.id()}));
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Office"}));

  // Leaving the editor with the old name sends nothing.
  secondaryClick(centreOf("Office"));
  tap(centreOf("Rename", -1));
  ASSERT_TRUE(editing());
  t.ui.focus().primary_focus()->unfocus();
  settle();
  EXPECT_FALSE(editing());
  // Closing with the unchanged name adds no host calls.
  EXPECT_EQ(tagCalls().size(), 2u);
}

TEST_F(TagRowTest, ColourButtonsRecolourOnlyWhenTheColourDiffers) {
  const TagModel work = makeTag("Work", std::nullopt, kTagColors[0]);
  show();
  // The colour row lies under "Remove" and the divider: seven buttons 28 wide across the menu.
  const auto colourButton = [&](int i) {
    const Offset remove = centreOf("Remove", -1);
    const double left = leftOf("Remove") - 16;
    return Offset{left + 0.5 * (i + 1) + 28 * i + 14, remove.dy + 24 + 16 + 24};
  };
  secondaryClick(centreOf("Work"));
  tap(colourButton(0));  // the colour it has
  // The menu closes even when the colour is unchanged.
  EXPECT_EQ(t.platform.painted_text().find("Rename"), std::string::npos) << "menu still open";
  EXPECT_TRUE(tagCalls().empty());

  secondaryClick(centreOf("Work"));
  tap(colourButton(4));
  EXPECT_EQ(t.platform.painted_text().find("Rename"), std::string::npos);
  EXPECT_EQ(stored(work.id())->color(), kTagColors[4]);
  EXPECT_EQ(tagCalls(),
            (std::vector<std::string>{"notify " + work.id() + " 1 0", "reload +" + work.id()}));
}

TEST_F(TagRowTest, RemoveIsImmediateAndTheChipGoesWithTheNotice) {
  const TagModel work = makeTag("Work");
  makeTag("Home");
  show();
  secondaryClick(centreOf("Work"));
  tap(centreOf("Remove", -1));
  EXPECT_EQ(tagCalls(),
            (std::vector<std::string>{"notify " + work.id() + " 1 -1", "reload -" + work.id()}));
  EXPECT_FALSE(live(work.id()));
  // Removal only marks the tag: it is gone from live but still stored.
  EXPECT_TRUE(stored(work.id()));  // marked removed, not deleted
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Home"}));
}

TEST_F(TagRowTest, ChildCategoryDialogStoresTheSubTagWithTheChosenColour) {
  const TagModel work = makeTag("Work");
  showSub = true;
  sub.parentId = work.id();
  show();
  secondaryClick(centreOf("Work"));
  tap(centreOf("Create child category", -1));
  type("Mail");
  tap(centreOf("Ok", -1));
  const auto subs = LibraryTagExt::loadTag(lib, work.id()).items();
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].name(), "Mail");
  // Untouched, the indicator keeps the theme's divider colour: no random colour here.
  EXPECT_EQ(subs[0].color().argb, ui::ThemeData::light().divider_color.argb);
  EXPECT_EQ(tagCalls(), (std::vector<std::string>{"notify " + subs[0].id() + " 1 0",
                                                  "reload +" + subs[0].id()}));
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "Mail"}));
  // The new sub-tag appears in the sub row only.
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Work"}));

  // Cancel, or Ok without a name, stores nothing.
  secondaryClick(centreOf("Work"));
  tap(centreOf("Create child category", -1));
  // Ok with an empty name.
  tap(centreOf("Ok", -1));
  secondaryClick(centreOf("Work"));
  tap(centreOf("Create child category", -1));
  type("Drop");
  tap(centreOf("Cancel", -1));
  // Neither attempt stored a second sub-tag.
  EXPECT_EQ(LibraryTagExt::loadTag(lib, work.id()).items().size(), 1u);
}

TEST_F(TagRowTest, ChildCategoryTakesTheColourPickedForIt) {
  const TagModel work = makeTag("Work");
  show();
  secondaryClick(centreOf("Work"));
  tap(centreOf("Create child category", -1));
  type("Mail");
  // The indicator is the square with the check mark at the field's end.
  std::optional<Offset> indicator;
  for (auto* icon : ui::testing::find_boxes<ui::RenderIcon>(t.ui.render_view())) {
    // The 20-wide icon is the check mark inside the indicator; adding 10,10 aims at its centre.
    if (icon->size().width == 20) indicator = icon->local_to_global({}) + Offset{10, 10};
  }
  ASSERT_TRUE(indicator);
  tap(*indicator);
  // The open picker paints a hex value.
  ASSERT_NE(t.platform.painted_text().find("#FF000000"), std::string::npos) << "picker open";
  press(ui::keys::kEnter);  // the picker answers its start, transparent made opaque
  tap(centreOf("Ok", -1));
  const auto subs = LibraryTagExt::loadTag(lib, work.id()).items();
  ASSERT_EQ(subs.size(), 1u);
  // The picked colour reaches the stored sub-tag.
  EXPECT_EQ(subs[0].color().argb, 0xFF000000u);
}

TEST_F(TagRowTest, LongPressReorderRenumbersAndSendsOnlyTheMovedRange) {
  const TagModel a = makeTag("AA"), b = makeTag("BB"), c = makeTag("CC"), d = makeTag("DD");
  LibraryTagExt::sortTag(lib, {{a.id(), 50}, {b.id(), 40}, {c.id(), 30}, {d.id(), 20}});
  show();
  ASSERT_EQ(texts(0), (std::vector<std::string>{"History", "AA", "BB", "CC", "DD"}));
  const Offset from = centreOf("AA");
  // Dropping 20 past CC's centre puts AA after CC.
  const Offset to = centreOf("CC") + Offset{20, 0};
  t.pointer(PointerPhase::kDown, from, 1);
  // A primary-button press held 600 ms turns into a long press, which starts the reorder.
  t.wait_us(600'000);
  t.pointer(PointerPhase::kMove, from + Offset{5, 0}, 1);
  t.pointer(PointerPhase::kMove, to, 1);
  t.frame();
  t.pointer(PointerPhase::kUp, to);
  settle();
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "BB", "CC", "AA", "DD"}));
  EXPECT_EQ(stored(b.id())->sort(), 50);
  EXPECT_EQ(stored(c.id())->sort(), 49);
  EXPECT_EQ(stored(a.id())->sort(), 48);
  EXPECT_EQ(stored(d.id())->sort(), 20);
  // Reordering stores sorts but sends no notice or reload.
  EXPECT_TRUE(tagCalls().empty());
}

TEST_F(TagRowTest, DroppedCardsAreTaggedAndReportedEveryTime) {
  const TagModel work = makeTag("Work");
  // The fixture's capture makes two cards in the library.
  dragCards = {capture("one"), capture("two")};
  show();
  const Offset card = centreOf("card", 2);
  secondaryDrag(card, centreOf("Work"));
  // A second drop of the same cards on the same tag is reported again.
  secondaryDrag(card, centreOf("Work"));
  ASSERT_EQ(cardDrops.size(), 2u);
  EXPECT_EQ(cardDrops[1].first, dragCards);
  EXPECT_EQ(cardDrops[1].second, work.id());
  for (const std::string& id : dragCards) {
    std::vector<TagModel> tags;
    CommonLibraryExt::loadCardTag(lib, id, [&](std::vector<TagModel> t) { tags = std::move(t); });
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].id(), work.id());
  }
  // Cards that the library does not know are not reported as tagged; an empty drag is refused.
  dragCards = {"no-such-card"};
  rebuild();
  secondaryDrag(card, centreOf("Work"));
  dragCards = {};
  rebuild();
  secondaryDrag(card, centreOf("Work"));
  // Neither the unknown card nor the empty drag added a report.
  EXPECT_EQ(cardDrops.size(), 2u);
}

TEST_F(TagRowTest, TagDroppedOnARootTagMovesUnderItAndIntoTheOpenSubTagRow) {
  const TagModel work = makeTag("Work");
  const TagModel home = makeTag("Home");
  makeTag("Mail", work.id());
  showSub = true;
  sub.parentId = work.id();
  root.chosenId = work.id();
  show();
  // The mounted sub row has registered with the controller.
  EXPECT_EQ(controller.rowCount(), 1u);
  ASSERT_EQ(texts(0), (std::vector<std::string>{"History", "Home", "Work"}));

  // A chip dropped on itself is refused.
  secondaryDrag(centreOf("Work"), centreOf("Work"));  // onto itself: refused
  EXPECT_TRUE(tagMoves.empty());
  secondaryDrag(centreOf("Home"), centreOf("Work"));
  ASSERT_EQ(tagMoves.size(), 1u);
  EXPECT_EQ(tagMoves[0].first, std::vector<std::string>{home.id()});
  EXPECT_EQ(tagMoves[0].second, work.id());
  EXPECT_EQ(stored(home.id())->parentId(), work.id());
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Work"}));
  // Home left the root row and reached the sub row through onTagMove, which passes the move to the
  // controller.
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "Home", "Mail"}));

  // In the sub-tag row a dropped tag changes nothing.
  secondaryDrag(centreOf("Home", 1), centreOf("Mail", 1));
  EXPECT_EQ(tagMoves.size(), 1u);
  EXPECT_EQ(stored(home.id())->parentId(), work.id());
}

TEST_F(TagRowTest, ARootTagDroppedOnAnotherBringsItsSubTagsIntoTheOpenRow) {
  const TagModel work = makeTag("Work");
  const TagModel home = makeTag("Home");
  const TagModel garden = makeTag("Garden", home.id());
  showSub = true;
  sub.parentId = work.id();
  root.chosenId = work.id();
  show();
  ASSERT_EQ(texts(1), (std::vector<std::string>{"All", "No category"}));

  // A sideways movement first does not pick the chip up.
  t.pointer(PointerPhase::kDown, centreOf("Home"), VUI_BUTTON_SECONDARY);
  t.pointer(PointerPhase::kMove, centreOf("Home") + Offset{30, 0}, VUI_BUTTON_SECONDARY);
  t.pointer(PointerPhase::kMove, centreOf("Work"), VUI_BUTTON_SECONDARY);
  t.frame();
  t.pointer(PointerPhase::kUp, centreOf("Work"));
  settle();
  EXPECT_TRUE(tagMoves.empty());
  EXPECT_EQ(stored(home.id())->parentId(), std::nullopt);

  secondaryDrag(centreOf("Home"), centreOf("Work"));
  ASSERT_EQ(tagMoves.size(), 1u);
  // The move lists the dropped tag and then its sub-tag.
  EXPECT_EQ(tagMoves[0].first, (std::vector<std::string>{home.id(), garden.id()}));
  EXPECT_EQ(stored(garden.id())->parentId(), work.id());
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Work"}));
  const auto shown = texts(1);
  // Garden appears once; a tag the row already holds is not added again.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Garden"), 1) << "the moved sub-tag is shown";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Home"), 1);
}

TEST_F(TagRowTest, WheelTurnsTheStripSidewaysAndANewTagScrollsItHome) {
  for (int i = 0; i < 30; ++i) makeTag("Tag" + std::to_string(100 + i));
  show();
  const double home = leftOf("Tag129");
  // A vertical wheel turn of 100 scrolls the strip 100 sideways.
  t.pointer(PointerPhase::kScroll, centreOf("Tag129"), 0, 1, ui::PointerDevice::kMouse, {0, 100});
  settle();
  EXPECT_DOUBLE_EQ(leftOf("Tag129"), home - 100);

  tap(centreOf("History") + Offset{40, 0});
  type("New");
  press(ui::keys::kEnter);
  // The frames let the scroll back to the start finish; the new tag then stands where Tag129 first
  // stood.
  for (int i = 0; i < 20; ++i) t.frame();
  EXPECT_DOUBLE_EQ(leftOf("New"), home);
}

TEST_F(TagRowTest, RefusedTagMoveKeepsTheRowAsItIs) {
  // With change_tag_parent hidden the move is refused, and neither onTagMove nor the rows change.
  hidden.insert("change_tag_parent");
  const TagModel work = makeTag("Work");
  makeTag("Home");
  show();
  secondaryDrag(centreOf("Home"), centreOf("Work"));
  EXPECT_TRUE(tagMoves.empty());
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Home", "Work"}));
  EXPECT_TRUE(LibraryTagExt::loadTag(lib, work.id()).items().empty());
}

TEST_F(TagRowTest, ARefusedRenameOrRemovalTellsNoOne) {
  hidden.insert("update_tag");
  hidden.insert("mark_tag_removed");
  const TagModel work = makeTag("Work");
  show();
  secondaryClick(centreOf("Work"));
  tap(centreOf("Rename", -1));
  ASSERT_TRUE(editing());
  for (int i = 0; i < 4; ++i) press(ui::keys::kBackspace);
  type("Office");
  press(ui::keys::kEnter);
  secondaryClick(centreOf("Work"));
  tap(centreOf("Remove", -1));
  EXPECT_TRUE(tagCalls().empty());
  EXPECT_EQ(stored(work.id())->name(), "Work");
  EXPECT_TRUE(live(work.id()));
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "Work"}));
}

TEST_F(TagRowTest, TagNoticesReloadInsertAndDropChips) {
  const TagModel a = makeTag("A50"), b = makeTag("B40"), c = makeTag("C30");
  LibraryTagExt::sortTag(lib, {{a.id(), 50}, {b.id(), 40}, {c.id(), 30}});
  show();
  // Another window adds a tag and renames one.
  const TagModel n = makeTag("N35");
  LibraryTagExt::sortTag(lib, {{n.id(), 35}});
  LibraryTagExt::updateTag(lib, b.copy({.name = "B41"}));
  const auto notice = [&](const std::string& text) {
    ASSERT_TRUE(host.sendEvent(std::string(kPasteboardEventChannel), text));
    settle();
  };
  notice(n.id() + ":card");
  notice(n.id());
  // Notices without the ":tag" ending leave the row as it is.
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "A50", "B40", "C30"}));
  notice(n.id() + ":tag");
  notice(b.id() + ":tag");
  // N35 goes in by sort between B and C; B's new name replaces the chip in place.
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "A50", "B41", "N35", "C30"}));
  // A sub-tag's notice leaves the root row alone; a removed tag leaves it.
  notice(makeTag("Sub", a.id()).id() + ":tag");
  LibraryTagExt::markTagRemoved(lib, c);
  notice(c.id() + ":tag");
  EXPECT_EQ(texts(0), (std::vector<std::string>{"History", "A50", "B41", "N35"}));
}

TEST_F(TagRowTest, ControllerReachesTheMountedSubTagRowOnly) {
  const TagModel work = makeTag("Work");
  const TagModel moved = makeTag("Moved");
  showSub = true;
  sub.parentId = work.id();
  show();
  controller.updateTags({}, work.id());
  LibraryTagExt::sortTag(lib, {{moved.id(), 5}});
  CommonLibraryExt::setTagParent(lib, moved.id(), work.id());
  controller.updateTags({moved.id()}, work.id());
  settle();
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "Moved"}));
  // Moved back to the roots, the tag leaves the sub row, which falls back to the placeholder.
  controller.updateTags({moved.id()}, std::nullopt);  // moved back out to the roots
  settle();
  EXPECT_EQ(texts(1), (std::vector<std::string>{"All", "No category"}));

  TagListController other;
  sub.controller = &other;
  rebuild();
  // Changing the controller moves the row's registration from the old one to the new one;
  // unmounting the row removes it.
  EXPECT_EQ(controller.rowCount(), 0u);
  EXPECT_EQ(other.rowCount(), 1u);
  showSub = false;
  rebuild();
  EXPECT_EQ(other.rowCount(), 0u);
}

}  // namespace
}  // namespace velmora::app
