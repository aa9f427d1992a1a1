/*
 * Drives the hotkey preference page through a test UI over a fake host messenger and checks what
 * it paints, which recorder rows it builds and what it sends back. Page builds the window around
 * PreferenceKey and seeds the host's "hotkey" section, or makes the host answer with an empty
 * value. Its helpers walk the element tree to find widgets and their render boxes, tap at a box's
 * centre and send key down and up events. Each of these steps ends in settle(), so host replies
 * arrive before the next check. The tests expect setHotkeyPreference only after close(), and only
 * when an edit was made.
 */
#include "fragment/preference/preference_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "channel/testing/fake_host_messenger.h"
#include "channel/window_channels.h"
#include "component/access_key_input.h"
#include "component/preference_item.h"
#include "ext/key_ext.h"
#include "ext/preference_keys.h"
#include "fragment/preference/setting_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/dropdown.h"
#include "ui/rendering/render_paragraph.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {
namespace {

namespace uk = ui::keys;

// The text of every default hotkey, as the first run leaves it.
PreferenceMap defaultTexts() {
  // Built afresh on every call, so tests compare the host's section with an independent copy of
  // the defaults rather than with anything the page produced.
  PreferenceMap section;
  for (const HotkeyDefault& d : hotkeyDefaults()) {
    SettingExt::applyHotkeyDefault(section, d.key, d.keys, true, d.position);
  }
  return section;
}

// Keys are sorted by id before formatting, so an expectation does not depend on the order the keys
// are listed in. For example {control, alt, V} gives the same text as {alt, control, V}.
std::string text(std::vector<InputKey> keys) {
  return KeyListExt::asTextLine(KeyListExt::sortByKeyId(keys));
}

InputKey K(int64_t id) {
  return InputKey::fromId(id);
}

// Depth-first and pre-order: an element is visited before its children, and a null root visits
// nothing. Callers that overwrite on each match end with the last one in this order, while state()
// keeps the first.
template <typename Visit>
void walk(ui::Element* element, const Visit& visit) {
  if (!element) return;
  visit(*element);
  element->visit_children([&](ui::Element& child) { walk(&child, visit); });
}

// The page laid out in settings rows, as the settings screen shows it.
ui::WidgetPtr page() {
  // Each row's label and children are moved out of the row and its two constraints are copied, so
  // every row is wrapped in the same PreferenceItem the settings screen uses.
  return ui::make<PreferenceKey>({.rowBuilder = [](PreferenceKeyRow row) {
    return ui::make<PreferenceItem>({.label = std::move(row.label),
                                     .child = std::move(row.child),
                                     .children = std::move(row.children),
                                     .label_constraints = row.labelConstraints,
                                     .control_constraints = row.controlConstraints});
  }});
}

// One preferences window showing the hotkey page over the in-process host.
struct Page {
  ui::testing::TestUi t{{800, 1000}};
  testing::FakeHostMessenger host;
  // The symbol lookup always fails with an error and yields null, so the bridge loads nothing
  // natively and every call goes through the fake host messenger.
  DataBridge bridge{host, [](const char*, std::string& error) -> void* {
                      error = "no storage here";
                      return nullptr;
                    }};

  // With the default argument the host holds the default texts. With nullopt it answers
  // getHotkeyPreference with an empty codec::Value, which is the "no section" case.
  explicit Page(std::optional<PreferenceMap> section = defaultTexts()) {
    if (section) {
      host.sections["hotkey"] = *section;
    } else {
      host.answer("getHotkeyPreference", codec::Value());
    }
    // The bridge scope is outermost so every descendant can reach it. Inside it sit English
    // localizations, the light theme and a navigator whose home is page().
    t.pump(std::make_shared<const DataBridgeScope>(
        bridge, ui::make<AppLocalizationsScope>(
                    {.localizations = std::make_shared<AppLocalizationsEn>(),
                     .child = ui::make<ui::Theme>(
                         {.data = ui::ThemeData::light(),
                          .child = ui::make<ui::Navigator>(
                              {.home = [](ui::BuildContext&) { return page(); }})})})));
    // Settling here delivers the host's answer to the initial load, so every test starts with the
    // section shown.
    settle();
  }
  void settle() {
    // Queued host replies go out first, so the frames that follow rebuild with them.
    host.pump();
    for (int i = 0; i < 30; ++i) t.frame();  // past every animation
  }
  // Disposes the page and lets the host take what it sent.
  void close() {
    // Replacing the whole tree with an empty box disposes the page, which is the point the tests
    // expect edits to be sent. The host pump that follows lets the host take the call.
    t.pump(ui::make<ui::SizedBox>(ui::SizedBox::Args{}));
    host.pump();
  }
  int calls(const std::string& method) const {
    int n = 0;
    // The comparison adds 1 for each call with that method name and 0 otherwise.
    for (const auto& c : host.windowCalls()) n += c.method == method;
    return n;
  }
  // Returns the first PreferenceKeyState in walk order and dereferences it unchecked, so it may
  // only be called while the page is mounted.
  PreferenceKeyState& state() {
    PreferenceKeyState* found = nullptr;
    walk(t.ui.root_element(), [&](ui::Element& e) {
      if (auto* s = dynamic_cast<ui::StatefulElement*>(&e)) {
        if (auto* p = dynamic_cast<PreferenceKeyState*>(&s->state()); p && !found) found = p;
      }
    });
    return *found;
  }
  void tapBox(ui::RenderBox* box) {
    // An ASSERT in a void helper returns from the helper only. The calling test goes on, but it
    // has already failed.
    ASSERT_NE(box, nullptr);
    const ui::Size size = box->size();
    t.click(box->local_to_global({size.width / 2, size.height / 2}));
    settle();
  }
  // Matches an AccessKeyInput by its id. It returns null when that row is not built, which is how
  // hasRecorder tells whether, for example, the paste-position rows are shown.
  ui::RenderBox* recorder(const std::string& id) {
    ui::RenderBox* box = nullptr;
    walk(t.ui.root_element(), [&](ui::Element& e) {
      if (auto* w = dynamic_cast<const AccessKeyInput*>(&e.widget()); w && w->args.id == id) {
        box = e.find_render_object();
      }
    });
    return box;
  }
  bool hasRecorder(const std::string& id) { return recorder(id) != nullptr; }
  void tapRecorder(const std::string& id) { tapBox(recorder(id)); }
  // The topmost paragraph showing exactly `shown`.
  ui::RenderParagraph* paragraph(const std::string& shown) {
    ui::RenderParagraph* last = nullptr;
    // Every match overwrites the last one, so when the same text is painted more than once, the
    // paragraph found last is the one returned.
    for (auto* p : ui::testing::find_boxes<ui::RenderParagraph>(t.ui.render_view())) {
      std::string plain;
      p->text().collect_plain_text(plain);
      if (plain == shown) last = p;
    }
    return last;
  }
  void tapText(const std::string& shown) { tapBox(paragraph(shown)); }
  // Opens the drop-down by tapping its button, then taps the entry's text. The entry is found by
  // its shown text, not by its value.
  void chooseQuickPaste(const std::string& entry) {
    ui::RenderBox* button = nullptr;
    walk(t.ui.root_element(), [&](ui::Element& e) {
      if (dynamic_cast<const ui::DropdownButton*>(&e.widget())) button = e.find_render_object();
    });
    tapBox(button);
    tapText(entry);
  }
  std::string selectedQuickPaste() {
    std::optional<std::string> value;
    walk(t.ui.root_element(), [&](ui::Element& e) {
      // The last drop-down found wins. value_or gives "no drop-down" both when none exists and
      // when its value is empty.
      if (auto* d = dynamic_cast<const ui::DropdownButton*>(&e.widget())) value = d->args.value;
    });
    return value.value_or("no drop-down");
  }
  // Presses the keys in order and lets them go in reverse.
  void press(std::vector<ui::LogicalKey> keys) {
    for (auto k : keys) key(ui::KeyPhase::kDown, k);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) key(ui::KeyPhase::kUp, *it);
  }
  void key(ui::KeyPhase phase, ui::LogicalKey k) {
    ui::KeyEvent e;
    e.phase = phase;
    e.logical = k;
    t.ui.handle_key(e);
    settle();
  }
  // Alpha at which the text was drawn last frame (0 when not drawn).
  int alphaOf(const std::string& shown) {
    int alpha = 0;
    // The last matching run wins. 255 is fully opaque, so the default check at full alpha means
    // the row is not dimmed.
    for (const auto& c : t.platform.commands_of("text_run")) {
      if (c.text == shown) alpha = c.alpha;
    }
    return alpha;
  }
  // Every painted text, wrapped lines joined by blanks.
  std::string painted() {
    std::string shown = t.platform.painted_text();
    // Newlines become blanks so a label wrapped over two lines still matches a single-line
    // expectation in contains().
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return shown;
  }
};

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// Loading happens exactly once, the per-position rows and Reset stay hidden, the drop-down reads
// "set2", and closing unchanged sends nothing.
TEST(PreferenceKey, DefaultsShowTheRowsAndTheQuickPasteChoiceAndSendNothingUnchanged) {
  Page p;
  EXPECT_EQ(p.calls("getHotkeyPreference"), 1);
  const std::string shown = p.painted();
  for (const char* want :
       {"System hotkey", "Open/Close Tandrel", "Control + `", "Navigate to next category",
        "Control + Q", "Quick search", "Alt + Control + `", "Card hotkey", "Quick paste",
        "Alt + Shift", "+ 1...9", "Paste card of first nine position", "Custom"}) {
    EXPECT_TRUE(contains(shown, want)) << want;
  }
  EXPECT_FALSE(contains(shown, "Reset"));
  EXPECT_FALSE(p.hasRecorder(pastePositionKey(1)));
  EXPECT_EQ(p.selectedQuickPaste(), "set2");
  EXPECT_EQ(p.alphaOf("+ 1...9"), 255);
  p.close();
  EXPECT_EQ(p.calls("setHotkeyPreference"), 0);
}

TEST(PreferenceKey, QuickPasteChoicesRewriteTheNinePositions) {
  {
    Page p;
    // Picking "Control" selects "set3" and rewrites all nine positions to Control plus the digit.
    // Other hotkeys such as open_close keep their default text.
    p.chooseQuickPaste("Control");
    EXPECT_EQ(p.selectedQuickPaste(), "set3");
    p.close();
    ASSERT_EQ(p.calls("setHotkeyPreference"), 1);
    for (int n = 1; n <= 9; ++n) {
      EXPECT_EQ(p.host.sections["hotkey"][pastePositionKey(n)],
                text({K(keys::control), K(keys::digit(n))}));
    }
    EXPECT_EQ(p.host.sections["hotkey"]["open_close"], defaultTexts()["open_close"]);
  }
  {
    Page p;
    p.chooseQuickPaste("Deactivate");
    EXPECT_EQ(p.selectedQuickPaste(), "deactivate");
    EXPECT_EQ(p.alphaOf("+ 1...9"), 102);  // dimmed to 0.4
    p.close();
    // "Deactivate" stores an empty string at each of the nine positions rather than removing the
    // keys.
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(p.host.sections["hotkey"][pastePositionKey(n)], "");
  }
}

TEST(PreferenceKey, CustomShowsTheNineRowsAndClearingPositionOneKeepsThemShown) {
  Page p;
  // "Custom" builds a recorder row for each position down to 9, and adds the Reset button.
  p.tapText("Custom");
  ASSERT_TRUE(p.hasRecorder(pastePositionKey(1)));
  EXPECT_TRUE(contains(p.painted(), "Paste card at pos 9"));
  EXPECT_TRUE(contains(p.painted(), "Reset"));

  // "Clear hotkey" shows only under the recording row that holds keys.
  EXPECT_FALSE(contains(p.painted(), "Clear hotkey"));
  // Tapping the recorder starts recording on position 1, which holds the default keys, so the
  // clear action appears.
  p.tapRecorder(pastePositionKey(1));
  EXPECT_TRUE(contains(p.painted(), "Clear hotkey"));
  p.tapText("Clear hotkey");
  // Positions 2 to 9 still paste: folding them into "Deactivate" would hide live hotkeys.
  EXPECT_TRUE(p.hasRecorder(pastePositionKey(1)));
  EXPECT_TRUE(p.hasRecorder(pastePositionKey(2)));
  EXPECT_FALSE(contains(p.painted(), "Quick paste"));
  p.close();
  ASSERT_EQ(p.calls("setHotkeyPreference"), 1);
  EXPECT_EQ(p.host.sections["hotkey"][pastePositionKey(1)], "");
  EXPECT_EQ(p.host.sections["hotkey"][pastePositionKey(2)], defaultTexts()[pastePositionKey(2)]);
}

TEST(PreferenceKey, MixedPositionsShowNineRowsAndResetFillsTheDefaultsWithoutSaving) {
  // Only positions 1 and 2 and open_close are stored. keys::keyA + 25 is painted as "Meta + Z"
  // below.
  PreferenceMap section;
  section[pastePositionKey(1)] = text({K(keys::alt), K(keys::digit(1))});
  section[pastePositionKey(2)] = text({K(keys::control), K(keys::digit(2))});
  section["open_close"] = text({K(keys::meta), K(keys::keyA + 25)});
  Page p(section);
  ASSERT_TRUE(p.hasRecorder(pastePositionKey(2)));
  EXPECT_TRUE(contains(p.painted(), "Control + 2"));
  // Reset fills in defaults only for keys the section lacks: position 3 and next_tag gain them,
  // while open_close keeps Meta + Z.
  p.tapText("Reset");
  EXPECT_EQ(p.calls("setHotkeyPreference"), 0);  // kept until the page goes
  // Only the missing positions got defaults; 1 and 2 still differ, so the rows stay.
  EXPECT_TRUE(p.hasRecorder(pastePositionKey(3)));
  EXPECT_TRUE(contains(p.painted(), "Alt + Shift + 3"));
  EXPECT_TRUE(contains(p.painted(), "Meta + Z"));
  EXPECT_TRUE(contains(p.painted(), "Control + Q"));
  p.close();
  ASSERT_EQ(p.calls("setHotkeyPreference"), 1);
  EXPECT_EQ(p.host.sections["hotkey"]["open_close"], text({K(keys::meta), K(keys::keyA + 25)}));
  EXPECT_EQ(p.host.sections["hotkey"]["next_tag"], defaultTexts()["next_tag"]);
  EXPECT_EQ(p.host.sections["hotkey"][pastePositionKey(3)], defaultTexts()[pastePositionKey(3)]);
}

TEST(PreferenceKey, ACombinationAnotherRowHoldsIsRefused) {
  Page p;
  p.tapRecorder("quick_search");
  // The combination belongs to another row, so the page sets conflictKey to that row and keeps
  // recording. quick_search keeps its earlier Alt + Control + ` value.
  p.press({uk::kControlLeft, uk::character('`')});  // what Open/Close holds
  EXPECT_EQ(p.state().conflictKey(), "open_close");
  EXPECT_EQ(p.state().recordingKey(), "quick_search");
  EXPECT_EQ(*p.state().editedSection().at("quick_search"),
            (std::vector<InputKey>{K(keys::alt), K(keys::control), K(keys::backquote)}));
  bool warned = false;
  for (const auto& c : p.t.platform.commands_of("text_run")) {
    // The conflicting combination must be painted at least once in the warning colour the test
    // names.
    warned = warned || (c.text == "Control + `" && c.color == 0xFFFF5722);
  }
  EXPECT_TRUE(warned);

  // Escape cancels; nothing changed, so nothing is sent.
  p.key(ui::KeyPhase::kDown, uk::kEscape);
  p.key(ui::KeyPhase::kUp, uk::kEscape);
  EXPECT_EQ(p.state().recordingKey(), std::nullopt);
  p.close();
  EXPECT_EQ(p.calls("setHotkeyPreference"), 0);
}

TEST(PreferenceKey, AFreeCombinationIsStoredAndSentAndTappingMovesTheRecording) {
  Page p;
  // A tap on a second recorder moves the recording there, so only prev_tag receives the keys. kF1
  // + 6 is painted as "Shift + F7".
  p.tapRecorder("next_tag");
  p.tapRecorder("prev_tag");
  EXPECT_EQ(p.state().recordingKey(), "prev_tag");
  p.press({uk::kShiftRight, uk::kF1 + 6});
  EXPECT_EQ(p.state().recordingKey(), std::nullopt);
  EXPECT_TRUE(contains(p.painted(), "Shift + F7"));
  p.close();
  ASSERT_EQ(p.calls("setHotkeyPreference"), 1);
  EXPECT_EQ(p.host.sections["hotkey"]["prev_tag"], text({K(keys::shift), K(keys::f1 + 6)}));
  EXPECT_EQ(p.host.sections["hotkey"]["next_tag"], defaultTexts()["next_tag"]);
}

TEST(PreferenceKey, TheHostsNoticeOfSavedHotkeysLeavesTheEditsAlone) {
  Page p;
  // The window's root listens to window events, so the notice reaches this window.
  auto cancel = p.bridge.windowManager().listenWindow([](const std::string&) {});
  p.settle();
  p.tapRecorder("paste_as_text");
  p.press({uk::kControlLeft, uk::kAltLeft, uk::character('v')});
  p.tapRecorder("quick_search");
  ASSERT_TRUE(p.host.sendEvent(std::string(kWindowEventChannel), "hotkeyChanged"));
  p.settle();
  // The page does not reload after the notice: one load only, recording still on quick_search, and
  // the earlier recorded edit still painted.
  EXPECT_EQ(p.calls("getHotkeyPreference"), 1);
  EXPECT_EQ(p.state().recordingKey(), "quick_search");
  EXPECT_TRUE(contains(p.painted(), "Alt + Control + V"));
  cancel();
  p.close();
  EXPECT_EQ(p.host.sections["hotkey"]["paste_as_text"],
            text({K(keys::control), K(keys::alt), K(keys::keyV)}));
}

TEST(PreferenceKey, RecordingTheSameKeysAgainCountsAsAChange) {
  Page p;
  p.tapRecorder("next_tag");
  // The default Control + Q is recorded again, yet one save still follows, with a section equal to
  // the defaults.
  p.press({uk::kControlLeft, uk::character('q')});
  p.close();
  ASSERT_EQ(p.calls("setHotkeyPreference"), 1);
  EXPECT_EQ(p.host.sections["hotkey"], defaultTexts());
}

TEST(PreferenceKey, NoSectionFromTheHostShowsEmptyRowsAndAnOffQuickPaste) {
  Page p(std::nullopt);
  const std::string shown = p.painted();
  size_t prompts = 0;
  // Counts every occurrence of the prompt: each of the seven recorder rows shows it when the host
  // sent no section.
  for (size_t at = shown.find("Click to config hotkey"); at != std::string::npos;
       at = shown.find("Click to config hotkey", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 7u);
  EXPECT_EQ(p.selectedQuickPaste(), "deactivate");
  // Nothing was loaded, so nothing can be changed: a saved half section would drop the rest.
  p.tapRecorder("next_tag");
  EXPECT_EQ(p.state().recordingKey(), std::nullopt);
  p.press({uk::kControlLeft, uk::character('q')});
  p.close();
  EXPECT_EQ(p.calls("setHotkeyPreference"), 0);
}

}  // namespace
}  // namespace velmora::app
