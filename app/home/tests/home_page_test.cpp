/*
 * Drives the home page end to end through the shell, over an in-process fake host and a real
 * library database. The fixture seeds the host's hotkey settings, builds the app with either
 * text-only or real card tiles, and offers helpers that send window events, key phases and taps,
 * each followed by pumping host messages and frames. Tests read results back through the card
 * list's arguments and controller, the painted text and icon colours, focus labels, and the calls
 * the fake host recorded. Every step settles before the next check, so host replies and the
 * rebuilds they cause land first.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/url_launcher.h"
#include "channel/window_channels.h"
#include "entry/my_app.h"
#include "ext/key_ext.h"
#include "fragment/card/card_list_fragment.h"
#include "fragment/card/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "fragment/tests/library_fixture.h"
#include "home/home_page.h"
#include "home/hotkey_manager.h"
#include "hook/data_bridge_scope.h"
#include "ui/editing/render_editable.h"
#include "ui/foundation/ui_error.h"
#include "ui/tests/test_ui.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// A card with only its id, enough for onSelect, which matches cards by id.
CardModel card(const std::string& id) {
  return CardModel(CardFields{.id = id});
}

// Passes the ids through KeyListExt::sortByKeyId and then KeyListExt::asTextLine, the form the
// host's hotkey section holds.
std::string hotkeyText(std::vector<int64_t> ids) {
  std::vector<InputKey> keys;
  for (int64_t id : ids) keys.push_back(InputKey::fromId(id));
  return KeyListExt::asTextLine(KeyListExt::sortByKeyId(keys));
}

// The panel as the primary window runs it: the shell with the home page over the in-process
// host and a real database.
class HomePageTest : public testing::LibraryTest {
 protected:
  HomePageTest() {
    // Seeded before start() so the page reads these bindings when it loads: Control+Q,
    // Control+Alt+Q, Control+Escape and Control+backquote.
    host.sections["hotkey"] = {
        {"next_tag", hotkeyText({keys::control, keys::keyQ})},
        {"prev_tag", hotkeyText({keys::control, keys::alt, keys::keyQ})},
        {"quick_search", hotkeyText({keys::control, keys::escape})},
        {"open_close", hotkeyText({keys::control, keys::backquote})},
    };
  }

  TagModel makeTag(const std::string& name, std::optional<std::string> parent = std::nullopt) {
    std::optional<TagModel> made;
    // The created tag arrives through the callback; the expectation below reports the name when
    // none came back.
    LibraryTagExt::createTag(
        lib, ArgbColor{0xFF336699}, [&](const TagModel& t) { made = t; }, name, parent);
    EXPECT_TRUE(made) << name;
    return *made;
  }

  // Cards given the tag, as a drop on its chip would.
  std::vector<std::string> captureInto(const std::string& tagId, const std::string& prefix, int n) {
    std::vector<std::string> ids;
    // Captures "prefix 0" to "prefix n-1"; with prefix "ab" and n 6 that is "ab 0" to "ab 5".
    for (int i = 0; i < n; ++i) {
      ids.push_back(capture(prefix + " " + std::to_string(i)));
      EXPECT_TRUE(CommonLibraryExt::setCardTag(lib, ids.back(), tagId));
    }
    return ids;
  }

  // Without `realTiles`, tiles that show only the card's text, wide enough for a strip of a few
  // cards to scroll.
  void start(bool realTiles = false) {
    CardTiles tiles;
    // With realTiles the build member stays empty, so the card list draws its own tiles.
    if (!realTiles) {
      tiles.build = [](const CardTileArgs& a) {
        return ui::make<ui::SizedBox>({.width = 300, .child = ui::text(a.card.content())});
      };
    }
    // The page needs a DataBridgeScope above it; afterShow is sent the way the host would send it
    // after showing the window.
    t.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<MyApp>({.home = HomePage::builder(std::move(tiles))})));
    settle();
    event("afterShow");
  }
  CardListState& listState() {
    CardListState* found = ui::testing::find_state<CardListState>(t.ui.root_element());
    EXPECT_NE(found, nullptr);
    return *found;
  }
  const CardListFragment::Args& listArgs() { return listState().widget().args; }
  CardListController& controller() { return *listArgs().controller; }
  // The ticked cards as the list sees them; none while multi-select is off.
  std::optional<std::set<std::string>> selected() {
    // An absent selection means multi-select is off; only entries marked true count as ticked.
    const auto& selection = listArgs().selection;
    if (!selection) return std::nullopt;
    std::set<std::string> out;
    for (const auto& [id, on] : *selection) {
      if (on) out.insert(id);
    }
    return out;
  }
  void tick(const std::string& id, bool on) {
    // Calls the list's own onSelect, as a tile's checkbox would.
    listArgs().onSelect(card(id), on);
    settle();
  }
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    // No page loaded yet gives an empty list.
    if (const auto& page = listState().page()) {
      for (const CardModel& c : page->items()) out.push_back(c.id());
    }
    return out;
  }
  void settle() {
    // Three rounds, so a host reply that leads to another call and another rebuild is also handled
    // before the test checks anything.
    for (int i = 0; i < 3; ++i) {
      host.pump();
      t.frame();
    }
  }
  void event(const std::string& text) {
    // Fails the test if the fake host cannot deliver the event.
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), text));
    settle();
  }
  // Lets animations run: frames every 20 ms.
  void wait(std::int64_t us) {
    // Advances the clock in 20 ms steps, settling after each: 240000 us makes 12 steps.
    for (std::int64_t waited = 0; waited < us; waited += 20'000) {
      t.wait_us(20'000);
      settle();
    }
  }
  void key(ui::LogicalKey k, ui::KeyPhase phase) {
    // The event has no character, so it triggers key handling without typing text into a focused
    // field.
    ui::KeyEvent e;
    e.phase = phase;
    e.logical = k;
    t.ui.handle_key(e);
    settle();
  }
  void down(ui::LogicalKey k) { key(k, ui::KeyPhase::kDown); }
  void up(ui::LogicalKey k) { key(k, ui::KeyPhase::kUp); }
  void press(ui::LogicalKey k) {
    down(k);
    up(k);
  }
  int calls(const std::string& method) const {
    int n = 0;
    // Counts only window calls; each matching method adds 1.
    for (const auto& c : host.windowCalls()) n += c.method == method;
    return n;
  }
  const codec::Value* lastArgument(const std::string& method) const {
    const codec::Value* found = nullptr;
    // Unlike calls(), this searches every channel and returns the last matching argument, or null
    // when the method was never called.
    for (const auto& c : host.calls()) {
      if (c.method == method) found = &c.argument;
    }
    return found;
  }
  std::string focused() {
    // An empty string when nothing has the primary focus.
    auto* f = t.ui.focus().primary_focus();
    return f ? f->debug_label : "";
  }
  bool shows(const std::string& s) {
    return t.platform.painted_text().find(s) != std::string::npos;
  }
  std::optional<ui::Offset> textAt(const std::string& s) {
    auto painted = t.platform.commands_of("paragraph");
    // Searches from the most recently painted paragraph, so the current frame's copy of the text
    // wins over older commands.
    for (auto it = painted.rbegin(); it != painted.rend(); ++it) {
      if (it->text == s) {
        return ui::Offset{it->rect.left + it->rect.width() / 2,
                          it->rect.top + it->rect.height() / 2};
      }
    }
    return std::nullopt;
  }
  // Taps once the second line has grown or shrunk.
  void tap(ui::Offset at) {
    // Waits kLineResizeUs plus 40 ms, 240 ms in all, so the second line has finished resizing and
    // positions no longer shift under the click.
    wait(HomePage::kLineResizeUs + 40'000);
    t.click(at);
    settle();
  }
  void tapText(const std::string& s) {
    wait(HomePage::kLineResizeUs + 40'000);
    auto at = textAt(s);
    ASSERT_TRUE(at) << s << " is not shown in\n" << t.platform.painted_text();
    tap(*at);
  }
  // The app bar's icon actions from the right edge: 0 "More", 1 pin, 2 multi-select, 3 copy.
  void tapAction(int fromRight) { tap({800 - 19 - 38.0 * fromRight, 28}); }
  // Icon colours of the app bar's actions, from the right.
  std::uint32_t actionColour(int fromRight) {
    // The action's centre x: for fromRight 2 it is 800 - 19 - 76 = 705.
    const double x = 800 - 19 - 38.0 * fromRight;
    for (const auto& c : t.platform.commands_of("path")) {
      // The first path command covering that x within the top 56 pixels; 0 when none does.
      if (c.rect.left <= x && x <= c.rect.right && c.rect.top < 56) return c.color;
    }
    return 0;
  }
  // Addresses opened through the launcher plug-in.
  std::vector<std::string> launched() const {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      // Each launcher call's argument is read as a string.
      if (c.channel == kUrlLauncherChannel && c.method == "launch") {
        out.push_back(*c.argument.get_string());
      }
    }
    return out;
  }
  // The card list sits below the home page, so its context finds the page's hotkey state.
  HotkeyManager& manager() { return HotkeyManager::of(listState().context()); }

  app::testing::FakeHostMessenger host;
  // The bridge talks to the fake host, so it is declared after it.
  DataBridge bridge{host, lookup()};
  ui::testing::TestUi t;  // last: the panel goes before what it uses
};

// One handle registered twice is called once per hotkey; a repeat and a second key down of a held
// q produce nothing, and left or right Control both match the stored Control.
TEST_F(HomePageTest, HotkeysReachTheListenersOncePerPressWhicheverControlKey) {
  start();
  std::vector<std::string> heard;
  auto downListener = std::make_shared<HotkeyManager::Listener>(
      [&](HotkeyPreferenceKeys k) { heard.push_back("down " + std::string(keyText(k))); });
  auto upListener = std::make_shared<HotkeyManager::Listener>(
      [&](HotkeyPreferenceKeys k) { heard.push_back("up " + std::string(keyText(k))); });
  auto stopDown = manager().listenHotkey(downListener);
  // The list already holds this handle, so nothing is added and the returned remover is dropped.
  manager().listenHotkey(downListener);  // already there
  manager().listenHotkey(upListener, /*keyup=*/true);

  down(ui::keys::kControlLeft);
  down(ui::keys::character(U'q'));
  key(ui::keys::character(U'q'), ui::KeyPhase::kRepeat);
  down(ui::keys::character(U'q'));  // still held
  up(ui::keys::character(U'q'));
  up(ui::keys::kControlLeft);
  down(ui::keys::kControlRight);
  down(ui::keys::kAltLeft);
  press(ui::keys::character(U'q'));
  up(ui::keys::kAltLeft);
  up(ui::keys::kControlRight);
  EXPECT_EQ(heard, (std::vector<std::string>{"down next_tag", "up next_tag", "down prev_tag",
                                             "up prev_tag"}));

  // Removes only the key-down listener; the key-up one still hears.
  stopDown();
  heard.clear();
  down(ui::keys::kControlRight);
  press(ui::keys::character(U'q'));
  up(ui::keys::kControlRight);
  EXPECT_EQ(heard, (std::vector<std::string>{"up next_tag"}));
}

// Open/close hides at once with force set; new bindings in the host's section take effect only
// after the hotkeyChanged event, which also drops the old keys.
TEST_F(HomePageTest, ChangedHotkeysApplyAfterTheNoticeAndOpenCloseHidesAtOnce) {
  start();
  down(ui::keys::kControlLeft);
  press(ui::keys::character(U'`'));
  up(ui::keys::kControlLeft);
  EXPECT_EQ(calls("hideWindow"), 1);
  EXPECT_EQ(host.lastHideForced, true);

  host.sections["hotkey"]["open_close"] = hotkeyText({keys::alt, keys::digit(1)});
  down(ui::keys::kAltLeft);
  press(ui::keys::character(U'1'));
  up(ui::keys::kAltLeft);
  EXPECT_EQ(calls("hideWindow"), 1) << "not before the notice";
  event("hotkeyChanged");
  down(ui::keys::kControlLeft);
  press(ui::keys::character(U'`'));
  up(ui::keys::kControlLeft);
  EXPECT_EQ(calls("hideWindow"), 1) << "the old keys are gone";
  down(ui::keys::kAltLeft);
  press(ui::keys::character(U'1'));
  up(ui::keys::kAltLeft);
  EXPECT_EQ(calls("hideWindow"), 2);
}

// A lone Escape first moves focus from the search field to the primary window node; only the
// second one asks the host to hide, unforced.
TEST_F(HomePageTest, LoneEscapeLeavesTheFieldThenHidesThroughTheHandshake) {
  start();
  event("focusSearch");
  EXPECT_EQ(focused(), "search field");
  press(ui::keys::kEscape);
  EXPECT_EQ(focused(), "primary window");
  EXPECT_EQ(calls("hideWindow"), 0);
  press(ui::keys::kEscape);
  EXPECT_EQ(calls("hideWindow"), 1);
  EXPECT_EQ(host.lastHideForced, false);

  // With Control held it is the quick-search hotkey, which opens the search input.
  down(ui::keys::kControlLeft);
  press(ui::keys::kEscape);
  up(ui::keys::kControlLeft);
  EXPECT_EQ(calls("hideWindow"), 1);
  EXPECT_EQ(focused(), "search field");
}

// focusSearch keeps keyword, tag, selection and scroll offset; the search event clears all of them
// and jumps to the top.
TEST_F(HomePageTest, SearchEventResetsThePanelWhileFocusSearchKeepsIt) {
  const TagModel work = makeTag("work");
  const TagModel mail = makeTag("mail", work.id());
  captureInto(mail.id(), "ab", 6);
  start();
  event("focusSearch");
  for (char c : std::string("ab")) {
    // These events carry a character, so the focused search field receives the text.
    ui::KeyEvent e;
    e.logical = ui::keys::character(char32_t(c));
    e.character = std::string(1, c);
    t.ui.handle_key(e);
  }
  settle();
  tapText("work");
  tapText("mail");
  tick("c1", true);
  settle();
  // Scrolled away so the later offset checks can tell a kept position from a reset one.
  controller().jump_to(400);
  settle();
  EXPECT_EQ(listArgs().keyword, "ab");
  EXPECT_EQ(listArgs().tagId, mail.id());
  EXPECT_EQ(selected(), (std::set<std::string>{"c1"}));

  event("focusSearch");
  EXPECT_EQ(listArgs().keyword, "ab");
  EXPECT_EQ(listArgs().tagId, mail.id());
  EXPECT_EQ(controller().offset(), 400);
  EXPECT_EQ(focused(), "search field");

  event("search");
  EXPECT_EQ(listArgs().keyword, std::nullopt);
  EXPECT_EQ(listArgs().tagId, std::nullopt);
  EXPECT_EQ(selected(), std::nullopt);
  EXPECT_EQ(listArgs().filters, std::nullopt);
  EXPECT_EQ(controller().offset(), 0) << "jumped, without animation";
  EXPECT_FALSE(shows("mail")) << "no sub-tag row without a root tag";
  EXPECT_FALSE(textAt("ab")) << "the field is empty";
  EXPECT_EQ(focused(), "search field");
}

// Each request gets a fresh TestUi with a 1 by 1 window; the events arrive before the page exists,
// and after the resize the field must be focused and filter what is typed.
TEST_F(HomePageTest, ASearchAskedBeforeThePageWasBuiltOpensTheFieldWithIt) {
  for (const std::string request : {"search", "focusSearch"}) {
    ui::testing::TestUi ui;
    capture("apple pie");
    capture("banana");
    // The host shows the 1 by 1 pixel window and asks for the search in the same turn: the
    // page is built only once the window has its size.
    ui.platform.set_size({1, 1});
    ui.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<MyApp>({.home = HomePage::builder()})));
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), "afterShow"));
    ASSERT_TRUE(host.sendEvent(std::string(kWindowEventChannel), request));
    host.pump();
    // Giving the window its real size and reporting the new metrics lets the page build.
    ui.platform.set_size({800, 600});
    ui.ui.handle_metrics_changed();
    for (int i = 0; i < 4; ++i) {
      host.pump();
      ui.frame();
    }
    auto* f = ui.ui.focus().primary_focus();
    EXPECT_EQ(f ? f->debug_label : "", "search field") << request;
    for (char c : std::string("pie")) {
      ui::KeyEvent e;
      e.logical = ui::keys::character(char32_t(c));
      e.character = std::string(1, c);
      ui.ui.handle_key(e);
    }
    for (int i = 0; i < 3; ++i) {
      host.pump();
      ui.frame();
    }
    const std::string painted = ui.platform.painted_text();
    EXPECT_NE(painted.find("apple pie"), std::string::npos) << request;
    EXPECT_EQ(painted.find("banana"), std::string::npos) << request << " narrows the strip";
  }
}

// Tapping the chosen root tag again scrolls to the top within kScrollHeadUs and keeps the sub-tag;
// History with a tag chosen clears it and keeps the offset, and a second tap scrolls home.
TEST_F(HomePageTest, ChoosingTheChosenTagAgainScrollsHomeAndKeepsTheSubTag) {
  const TagModel work = makeTag("work");
  const TagModel home = makeTag("home");
  const TagModel mail = makeTag("mail", work.id());
  captureInto(mail.id(), "note", 6);
  start();
  EXPECT_TRUE(shows("History"));
  EXPECT_FALSE(shows("All")) << "no sub-tag row without a root tag";
  tapText("work");
  EXPECT_TRUE(shows("All"));
  EXPECT_EQ(listArgs().tagId, work.id());
  tapText("mail");
  EXPECT_EQ(listArgs().tagId, mail.id());

  controller().jump_to(600);
  tapText("work");
  wait(220'000);
  EXPECT_EQ(controller().offset(), 0) << "scrolled back within the 200 ms";
  EXPECT_EQ(listArgs().tagId, mail.id()) << "the sub-tag stays";
  controller().jump_to(600);
  settle();
  // Clicked without tap()'s wait and checked right after, so a scroll still under way shows as an
  // offset above 0.
  t.click(*textAt("work"));
  settle();
  EXPECT_GT(controller().offset(), 0) << "scrolls, not jumps";

  controller().jump_to(600);
  tapText("mail");
  wait(250'000);
  EXPECT_EQ(controller().offset(), 0);

  tapText("All");
  EXPECT_EQ(listArgs().tagId, work.id());
  tapText("home");
  EXPECT_EQ(listArgs().tagId, home.id());
  EXPECT_FALSE(shows("mail"));
  controller().jump_to(600);
  tapText("History");
  EXPECT_EQ(listArgs().tagId, std::nullopt);
  EXPECT_EQ(controller().offset(), 600);
  tapText("History");  // again: back to the start
  wait(220'000);
  EXPECT_EQ(controller().offset(), 0);

  // Unticking a card while multi-select is off leaves it off.
  tick("c1", false);  // unticking while multi-select is off
  settle();
  EXPECT_EQ(selected(), std::nullopt);
  tapText("work");
  // onClearTag drops the chosen tag altogether.
  listArgs().onClearTag();
  settle();
  EXPECT_EQ(listArgs().tagId, std::nullopt);
}

// The first Control+Q chooses a tag, the second moves to another, and Control+Alt+Q returns to the
// first one.
TEST_F(HomePageTest, TagHotkeysReachTheRowsThroughThePage) {
  const TagModel first = makeTag("first");
  makeTag("second");
  start();
  down(ui::keys::kControlLeft);
  press(ui::keys::character(U'q'));
  up(ui::keys::kControlLeft);
  ASSERT_TRUE(listArgs().tagId);
  const std::string chosen = *listArgs().tagId;
  down(ui::keys::kControlLeft);
  press(ui::keys::character(U'q'));
  up(ui::keys::kControlLeft);
  ASSERT_TRUE(listArgs().tagId);
  EXPECT_NE(*listArgs().tagId, chosen) << "the next tag";
  down(ui::keys::kControlLeft);
  down(ui::keys::kAltLeft);
  press(ui::keys::character(U'q'));
  up(ui::keys::kAltLeft);
  up(ui::keys::kControlLeft);
  EXPECT_EQ(listArgs().tagId, chosen) << "back to the previous one";
}

// A storage function that refuses to mark one card removed.
std::string refusedCard;
// Returns -1 for refusedCard and passes every other id to the storage's mark_card_removed.
int32_t markRemovedRefusing(uint64_t db, const char* id) {
  if (refusedCard == id) return -1;
  return ::mark_card_removed(db, id);
}

// Paste sends the ids in the order ticked and keeps the selection; unticking the last card ends
// multi-select, ticking starts it again, and Remove asks to confirm with the count.
TEST_F(HomePageTest, MultiSelectPastesInOrderAndRemovesWhatStorageRemoved) {
  const std::string a = capture("first"), b = capture("second"), c = capture("third");
  refusedCard = b;
  // Installed before start() so the page's removals go through the refusing function.
  replaced["mark_card_removed"] = reinterpret_cast<void*>(&markRemovedRefusing);
  start();
  tapAction(2);  // multi-select on, nothing ticked: no bar yet
  EXPECT_EQ(selected(), std::set<std::string>{});
  EXPECT_FALSE(shows("Paste"));
  tick(b, true);
  tick(a, true);
  tapText("Paste");
  const codec::Value* pasted = lastArgument("pasteMultipleCard");
  ASSERT_TRUE(pasted);
  const auto& ids = *pasted->find("ids")->get_list();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(*ids[0].get_string(), b) << "in the order ticked";
  EXPECT_EQ(*ids[1].get_string(), a);
  EXPECT_EQ(selected(), (std::set<std::string>{b, a})) << "the selection stays";

  tick(b, false);
  tick(a, false);
  EXPECT_EQ(selected(), std::nullopt) << "the last untick ends multi-select";

  tick(c, true);  // ticking starts it again
  tick(b, true);
  tick(a, true);
  tapText("Remove");
  EXPECT_TRUE(shows("Confirm to remove 3 cards"));
  tapText("Cancel");
  EXPECT_EQ(listed().size(), 3u);
  EXPECT_EQ(statusAndSort(c).first, 0);

  tapText("Remove");
  tapText("Confirm");
  // The refused card b keeps a first value of 0 and stays listed, while a and c get a negative one
  // and leave the list.
  EXPECT_LT(statusAndSort(c).first, 0);
  EXPECT_LT(statusAndSort(a).first, 0);
  EXPECT_EQ(statusAndSort(b).first, 0);
  EXPECT_EQ(listed(), std::vector<std::string>{b}) << "the card storage kept stays in view";
  EXPECT_EQ(selected(), std::nullopt);
  EXPECT_FALSE(shows("Paste"));
}

TEST_F(HomePageTest, CloseButtonAndToggleEndMultiSelect) {
  // Both the selection bar's close button and a second tap on the multi-select action end
  // multi-select.
  start();
  tapAction(2);
  tick("c1", true);
  settle();
  EXPECT_TRUE(shows("Paste"));
  tap({16 + 20, 56 + 20});  // the selection bar's close button, first on the second line
  EXPECT_EQ(selected(), std::nullopt);
  tapAction(2);
  tick("c1", true);
  settle();
  tapAction(2);
  EXPECT_EQ(selected(), std::nullopt);
}

// Each tap on pin flips the host's autoHide and the icon colour; when the host answers with an
// error, the page keeps its previous state, so the next tap still asks to pin.
TEST_F(HomePageTest, PinFollowsTheHostAndAFailedCallChangesNothing) {
  start();
  const std::uint32_t off = actionColour(1);
  tapAction(1);
  EXPECT_FALSE(host.autoHide);
  EXPECT_NE(actionColour(1), off) << "pinned: the primary colour";
  tapAction(1);
  EXPECT_TRUE(host.autoHide);
  EXPECT_EQ(actionColour(1), off);

  // The next autoHideWindow call gets this error instead of a result.
  host.answerError("autoHideWindow", "UNAVAILABLE", "autoHideWindow");
  tapAction(1);
  EXPECT_EQ(actionColour(1), off);
  tapAction(1);  // still asks to pin: the page kept its state
  ASSERT_TRUE(lastArgument("autoHideWindow"));
  ASSERT_TRUE(lastArgument("autoHideWindow")->get_bool());
  EXPECT_FALSE(*lastArgument("autoHideWindow")->get_bool());
}

// Copy sends null with no root tag and the chosen root tag's id once one is chosen.
TEST_F(HomePageTest, MultipleCopyOpensTheCreateWindowForTheRootTag) {
  const TagModel work = makeTag("work");
  start();
  tapAction(3);
  ASSERT_TRUE(lastArgument("openCardCreateWindow"));
  EXPECT_TRUE(lastArgument("openCardCreateWindow")->is_null());
  tapText("work");
  tapAction(3);
  EXPECT_EQ(*lastArgument("openCardCreateWindow")->get_string(), work.id());
}

// Manual, Preferences, More info and Feedback each do their one action; More info and Feedback
// both hide, unforced, which makes 2 hides, and a tap outside dismisses the menu without any
// action.
TEST_F(HomePageTest, MoreMenuAndManual) {
  start();
  tapText("Manual");
  EXPECT_EQ(launched(), std::vector<std::string>{kManualPageUrl});
  tapAction(0);
  tapText("Preferences");
  EXPECT_EQ(calls("openPreferenceWindow"), 1);
  tapAction(0);
  tapText("More info");
  EXPECT_EQ(host.lastHideForced, false);
  tapAction(0);
  tapText("Feedback");
  EXPECT_EQ(calls("hideWindow"), 2);
  EXPECT_EQ(launched(),
            (std::vector<std::string>{kManualPageUrl, kProductSiteUrl, kFeedbackTopicUrl}));
  tapAction(0);
  tap({10, 500});  // dismissed
  EXPECT_EQ(calls("hideWindow"), 2);
  EXPECT_EQ(calls("openPreferenceWindow"), 1);
}

TEST_F(HomePageTest, AnUpdateWaitingForARestartOffersTheRestart) {
  // With the host answering 2, the restart button takes Manual's place.
  host.answer("checkUpdateStatus", codec::Value::int64(2));
  start();
  EXPECT_TRUE(shows("Restart to upgrade"));
  EXPECT_FALSE(shows("Manual"));
  tapText("Restart to upgrade");
  EXPECT_EQ(calls("restartApp"), 1);
}

TEST_F(HomePageTest, WaitRestartEventOffersTheRestart) {
  host.answer("checkUpdateStatus", codec::Value::int64(1));  // a check is running
  start();
  EXPECT_TRUE(shows("Manual"));
  // The event alone brings the restart button, without a new status query.
  event("waitRestart");
  EXPECT_TRUE(shows("Restart to upgrade"));
}

TEST_F(HomePageTest, TheProgramsHomeShowsTheCardTiles) {
  capture("a copied line");
  // Real tiles show the card's text, and the primary window node holds focus after start.
  start(/*realTiles=*/true);
  EXPECT_NE(t.platform.painted_text().find("a copied line"), std::string::npos);
  EXPECT_TRUE(shows("History"));
  EXPECT_EQ(focused(), "primary window");
}

TEST_F(HomePageTest, ShowHideCyclesLeaveNothingRunningAndNothingBehind) {
  for (int i = 0; i < 4; ++i) capture("copied line " + std::to_string(i));
  start(/*realTiles=*/true);
  // The shell's slide time plus 100 ms, so each show or hide animation has finished.
  const std::int64_t slide = MyAppState::kSlideUs + 100'000;
  struct Left {
    int elements = 0;
    size_t boxes = 0;
    bool operator==(const Left&) const = default;
  };
  auto cycle = [&] {
    // The search field's blinking caret is a timer that hiding must stop.
    event("focusSearch");  // a focused field blinks its caret while shown
    wait(slide);
    event("beforeHide");
    wait(slide);
    // The hidden window's view loses the keyboard focus, as the engine reports it.
    t.ui.focus().set_view_focused(false);
    // Hidden: no timer is armed and nothing asks for a frame a while later.
    const int requests = t.platform.frame_requests();
    // Five seconds hidden must arm no timer and ask for no frame.
    t.wait_us(5'000'000);
    EXPECT_EQ(t.platform.active_timers(), 0u);
    EXPECT_EQ(t.platform.frame_requests(), requests);
    Left left;
    std::function<void(ui::Element&)> count = [&](ui::Element& e) {
      ++left.elements;
      e.visit_children(count);
    };
    // Element and render box counts must match between the first and the twelfth cycle, with one
    // hideWindow call per cycle.
    count(*t.ui.root_element());
    left.boxes = ui::testing::find_boxes<ui::RenderBox>(t.ui.render_view()).size();
    t.ui.focus().set_view_focused(true);
    event("afterShow");
    return left;
  };
  const Left first = cycle();
  for (int i = 0; i < 10; ++i) cycle();
  const Left last = cycle();
  EXPECT_EQ(last.elements, first.elements);
  EXPECT_EQ(last.boxes, first.boxes);
  EXPECT_EQ(calls("hideWindow"), 12);
}

// Outside a home page, HotkeyManager::of throws a ui::UiError whose message starts with the fixed
// text.
TEST(HotkeyManagerOf, OutsideAHomePageNamesTheMissingState) {
  ui::testing::TestUi t;
  std::string message;
  t.pump(ui::make<ui::Builder>({[&](ui::BuildContext& c) {
    try {
      HotkeyManager::of(c);
    } catch (const ui::UiError& e) {
      message = e.what();
    }
    return ui::SizedBox::shrink();
  }}));
  EXPECT_EQ(
      message.rfind("HomeState.of() called with a context that does not contain a HomeState.", 0),
      0u);
}

}  // namespace
}  // namespace velmora::app
