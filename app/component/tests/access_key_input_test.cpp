/*
 * Tests the hotkey recorder. It covers inputKeyOf's mapping from toolkit keys to stored ids and
 * labels, isValidHotkey's rule for a usable hotkey, and the AccessKeyInput widget driven by taps
 * and key events. The widget sits under an Owner that plays the page: it stores the recording id
 * from onStart and clears it on a finish unless told to keep recording. The Owner also logs every
 * start, finish and focus change. The Field harness pumps that owner with English texts and a
 * light theme, sends single key events that return whether they were handled, and reads the
 * painted text and colours.
 */
#include "component/access_key_input.h"

#include <gtest/gtest.h>

#include "ui/painting/platform_table.h"

#include <optional>
#include <string>
#include <vector>

#include "component/access_key_input_keys.h"
#include "ext/key_ext.h"
#include "l10n/app_localizations.h"
#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {
namespace {

namespace uk = ui::keys;

// What the owner of a field saw.
struct Log {
  // Ids passed to onStart: the input's id when a tap starts recording, none when a tap stops it.
  std::vector<std::optional<std::string>> starts;
  // One entry per onFinish: a result for a completed combination, none for a cancel.
  std::vector<std::optional<AccessKeyResult>> finishes;
  std::vector<bool> focus;
};

// An owner as the pages are: it starts the recording on a tap and ends it on a finish, unless
// told to keep recording (a page that refuses the combination).
class Owner : public ui::StatefulWidget {
 public:
  // keys are the stored keys shown while idle; none and an empty list both mean nothing is stored.
  Owner(Log& log, std::optional<std::vector<InputKey>> keys, bool keepRecording = false)
      : log(&log), keys(std::move(keys)), keepRecording(keepRecording) {}
  Log* log;
  std::optional<std::vector<InputKey>> keys;
  bool keepRecording;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class OwnerState : public ui::State<Owner> {
 public:
  std::optional<std::string> recordingId;
  bool warn = false;
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The input fills a 200×24 box; the 10-pixel Focus below it is a separate target the focus can
    // move to.
    return ui::column(
        {.children = {ui::make<ui::SizedBox>(ui::SizedBox::Args{
                          .width = 200.0,
                          .height = 24.0,
                          .child = ui::make<AccessKeyInput>({
                              .id = "open_close",
                              .keys = widget().keys,
                              .recordingId = recordingId,
                              .warn = warn,
                              .onStart =
                                  [this](std::optional<std::string> id) {
                                    widget().log->starts.push_back(id);
                                    // Feeding the id back as recordingId is what puts the input
                                    // into recording on the next build.
                                    set_state([&] { recordingId = id; });
                                  },
                              .onFocusChange = [this](bool f) { widget().log->focus.push_back(f); },
                              .onFinish =
                                  [this](std::optional<AccessKeyResult> r) {
                                    widget().log->finishes.push_back(r);
                                    // A cancel always ends the recording; a result ends it unless
                                    // keepRecording is set.
                                    if (!widget().keepRecording || !r) {
                                      set_state([&] { recordingId = std::nullopt; });
                                    }
                                  },
                          })}),
                      ui::make<ui::Focus>({.child = ui::make<ui::SizedBox>(
                                               ui::SizedBox::Args{.width = 10.0, .height = 10.0}),
                                           .debug_label = "elsewhere"})}});
  }
};

std::unique_ptr<ui::StateBase> Owner::create_state() const {
  return std::make_unique<OwnerState>();
}

// The first state of type T in the element tree.
struct Field {
  ui::testing::TestUi t;
  Log log;

  // keep becomes the owner's keepRecording.
  explicit Field(std::optional<std::vector<InputKey>> keys = std::nullopt, bool keep = false) {
    t.pump(ui::make<AppLocalizationsScope>(
        {.localizations = std::make_shared<AppLocalizationsEn>(),
         .child =
             ui::make<ui::Theme>({.data = ui::ThemeData::light(),
                                  .child = std::make_shared<Owner>(log, std::move(keys), keep)})}));
  }
  OwnerState& owner() { return *ui::testing::find_state<OwnerState>(t.ui.root_element()); }
  void tap() {
    // The input is 24 pixels high at the top of the column, so y 12 is its mid-height.
    t.click({400, 12});
    t.frame();
  }
  bool key(ui::KeyPhase phase, ui::LogicalKey k) {
    ui::KeyEvent e;
    e.phase = phase;
    e.logical = k;
    // The result tells whether the input consumed the event; the Escape and idle tests check it is
    // false.
    const bool handled = t.ui.handle_key(e);
    t.frame();
    return handled;
  }
  bool down(ui::LogicalKey k) { return key(ui::KeyPhase::kDown, k); }
  bool up(ui::LogicalKey k) { return key(ui::KeyPhase::kUp, k); }
  std::string shown() { return t.platform.painted_text(); }
};

InputKey K(int64_t id) {
  return InputKey::fromId(id);
}

TEST(AccessKeyInputKeys, ToolkitKeysBecomeStoredKeysWithHostLabels) {
  struct Case {
    ui::LogicalKey toolkit;
    int64_t id;
    const char* label;
  };
  // Expected stored id and label per toolkit key; as listed, 'k' maps to keyA + 10 with label "K".
  const Case cases[] = {
      {uk::character('k'), keys::keyA + 10, "K"},
      {uk::character('1'), keys::digit(1), "1"},
      {uk::character('`'), keys::backquote, "`"},
      {uk::kSpace, keys::space, " "},
      {uk::kEnter, keys::enter, "Enter"},
      {uk::kEscape, keys::escape, "Escape"},
      {uk::kArrowLeft, keys::arrowLeft, "Arrow Left"},
      {uk::kPageDown, keys::kSpecial + 0x113, "Page Down"},
      {ui::from_platform_key(VUI_KEY_NAMED | VUI_KEY_PRINT_SCREEN), keys::kSpecial + 0x115,
       "Print Screen"},
      {uk::kF1 + 4, keys::f1 + 4, "F5"},
      {uk::kControlRight, keys::controlRight, "Control Right"},
      {uk::kShift, keys::shift, "Shift"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inputKeyOf(c.toolkit), (InputKey{c.id, c.label})) << c.label;
  }
  // A key the settings cannot name keeps an id of its own and has no label.
  const InputKey unknown = inputKeyOf(uk::kPlane + 0x10000 + 7);
  EXPECT_EQ(unknown.keyLabel, "");
  EXPECT_NE(unknown.keyId, 0);
}

TEST(AccessKeyInputKeys, OnlyNamedKeysOrCharactersWithAModifierMakeAHotkey) {
  // A stored key with an id but no label.
  const InputKey unnamed{keys::kSpecial + 0x30000, ""};
  const InputKey wide{0x4E2D, "\xE4\xB8\xAD"};  // one CJK character
  struct Case {
    std::vector<InputKey> keys;
    bool valid;
  };
  // A named key alone, or a character with a modifier, is valid; plain characters, space,
  // modifiers alone, unlabelled keys and an empty list are not.
  const Case cases[] = {
      {{K(keys::f1 + 4)}, true},
      {{K(keys::control), K(keys::keyA)}, true},
      {{K(keys::alt), K(keys::shift), K(keys::digit(1))}, true},
      {{K(keys::control), K(keys::enter)}, true},
      {{unnamed}, false},
      {{K(keys::control), unnamed}, false},
      {{K(keys::keyA)}, false},
      {{K(keys::space)}, false},
      {{K(keys::shift)}, false},
      {{K(keys::shift), K(keys::control)}, false},
      {{K(keys::meta), wide}, true},
      {{wide}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    // The failure message names the combination, or shows "none" when it has no display name.
    EXPECT_EQ(isValidHotkey(c.keys), c.valid) << KeyListExt::displayName(c.keys).value_or("none");
  }
}

TEST(AccessKeyInput, ShowsStoredKeysOrAPromptAndTapsStartAndStop) {
  Field f({{K(keys::control), K(keys::keyQ)}});
  EXPECT_EQ(f.shown(), "Control + Q");
  // The first tap starts recording under "open_close" and shows the prompt; the second stops it
  // with a none start and shows the stored keys again.
  f.tap();
  EXPECT_EQ(f.log.starts, (std::vector<std::optional<std::string>>{"open_close"}));
  EXPECT_EQ(f.shown(), "Press key to config");
  EXPECT_TRUE(f.owner().recordingId);
  f.tap();
  EXPECT_EQ(f.log.starts.back(), std::nullopt);
  EXPECT_EQ(f.shown(), "Control + Q");

  // An empty stored list and no list at all show the same prompt.
  Field empty(std::vector<InputKey>{});
  EXPECT_EQ(empty.shown(), "Click to config hotkey");
  Field none;
  EXPECT_EQ(none.shown(), "Click to config hotkey");
}

TEST(AccessKeyInput, RecordingTakesTheFocusAndReportsFocusChanges) {
  Field f;
  f.tap();
  EXPECT_EQ(f.log.focus, (std::vector<bool>{true}));
  // Moving the focus on to the next node, the elsewhere target, reports the loss.
  f.t.ui.focus().primary_focus()->next_focus();
  EXPECT_EQ(f.log.focus, (std::vector<bool>{true, false}));
}

using Step = std::pair<bool, ui::LogicalKey>;  // down, key
// Short names for a step's direction.
constexpr bool D = true, U = false;

TEST(AccessKeyInput, ReportsACombinationOnceEveryKeyIsReleased) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<std::vector<InputKey>> reported;  // none: nothing reported
    std::string shownAfter;
  };
  // keyA + 10 is the K key and keyA + 9 the J key, as in the mapping test.
  const std::vector<InputKey> ctrlK = {K(keys::control), K(keys::keyA + 10)};
  const std::vector<InputKey> shiftA = {K(keys::shift), K(keys::keyA)};
  // Each case starts from an empty stored list, taps to record and plays its steps. A report must
  // come only with the last release, and shownAfter is checked only when nothing is reported.
  const Case cases[] = {
      {"ctrl held over k",
       {{D, uk::kControlLeft},
        {D, uk::character('k')},
        {U, uk::character('k')},
        {U, uk::kControlLeft}},
       ctrlK,
       "Control + K"},
      {"k released before ctrl goes",
       {{D, uk::character('k')},
        {D, uk::kControlRight},
        {U, uk::character('k')},
        {U, uk::kControlRight}},
       ctrlK,
       "Control + K"},
      {"k let go, j pressed",
       {{D, uk::kControlLeft},
        {D, uk::character('k')},
        {U, uk::character('k')},
        {D, uk::character('j')},
        {U, uk::character('j')},
        {U, uk::kControlLeft}},
       std::vector<InputKey>{K(keys::control), K(keys::keyA + 9)},
       ""},
      {"left and right shift are one key",
       {{D, uk::kShiftLeft},
        {D, uk::character('a')},
        {D, uk::kShiftRight},
        {U, uk::character('a')},
        {U, uk::kShiftRight}},
       shiftA,
       ""},
      {"a named key alone",
       {{D, uk::kF1 + 4}, {U, uk::kF1 + 4}},
       std::vector<InputKey>{K(keys::f1 + 4)},
       ""},
      {"escape after other keys is a key",
       {{D, uk::kControlLeft}, {D, uk::kEscape}, {U, uk::kEscape}, {U, uk::kControlLeft}},
       std::vector<InputKey>{K(keys::control), K(keys::escape)},
       ""},
      {"a lone character starts over",
       {{D, uk::character('a')}, {U, uk::character('a')}},
       std::nullopt,
       "Press key to config"},
      {"modifiers alone start over",
       {{D, uk::kControlLeft}, {D, uk::kShiftLeft}, {U, uk::kShiftLeft}, {U, uk::kControlLeft}},
       std::nullopt,
       "Press key to config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f(std::vector<InputKey>{});
    f.tap();
    // Before each step no finish may have come yet, and every press and release must be handled.
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_TRUE(f.log.finishes.empty()) << "reported before the last release, step " << i;
      EXPECT_TRUE(c.steps[i].first ? f.down(c.steps[i].second) : f.up(c.steps[i].second));
    }
    if (c.reported) {
      ASSERT_EQ(f.log.finishes.size(), 1u);
      EXPECT_EQ(f.log.finishes[0], (AccessKeyResult{"open_close", *c.reported}));
      // The owner was not keeping the recording, so the report ended it.
      EXPECT_FALSE(f.owner().recordingId);
    } else {
      EXPECT_TRUE(f.log.finishes.empty());
      // An invalid try leaves the input waiting for a new combination, showing the prompt.
      EXPECT_EQ(f.shown(), c.shownAfter);
    }
  }
}

TEST(AccessKeyInput, ShowsThePressedKeysModifiersFirstAndIgnoresRepeats) {
  Field f;
  f.tap();
  // Pressed as V, Shift, Alt; the display lists Alt, then Shift, then the character.
  f.down(uk::character('v'));
  f.down(uk::kShiftLeft);
  f.down(uk::kAltRight);
  EXPECT_EQ(f.shown(), "Alt + Shift + V");
  // A repeat is handled but changes neither the display nor the log.
  EXPECT_TRUE(f.key(ui::KeyPhase::kRepeat, uk::character('v')));
  EXPECT_EQ(f.shown(), "Alt + Shift + V");
  EXPECT_TRUE(f.log.finishes.empty());
}

TEST(AccessKeyInput, EscapeFirstCancelsAndIsLeftToThePage) {
  Field f;
  f.tap();
  // Escape as the first key is not handled, so the page can still act on it; the recording
  // finishes with none.
  EXPECT_FALSE(f.down(uk::kEscape));
  ASSERT_EQ(f.log.finishes.size(), 1u);
  EXPECT_EQ(f.log.finishes[0], std::nullopt);
  EXPECT_FALSE(f.owner().recordingId);

  // After an invalid try nothing is held any more, so Escape cancels again.
  Field g;
  g.tap();
  g.down(uk::character('a'));
  g.up(uk::character('a'));
  EXPECT_FALSE(g.down(uk::kEscape));
  ASSERT_EQ(g.log.finishes.size(), 1u);
  EXPECT_EQ(g.log.finishes[0], std::nullopt);
}

TEST(AccessKeyInput, LeavesKeysAloneWhileIdle) {
  Field f({{K(keys::control), K(keys::keyQ)}});
  // Give the idle field the focus: it still handles nothing.
  auto* state = ui::testing::find_state<AccessKeyInputState>(f.t.ui.root_element());
  // focusNode() reaches the node directly, so no tap starts a recording.
  state->focusNode().request_focus();
  EXPECT_FALSE(f.down(uk::kControlLeft));
  EXPECT_FALSE(f.down(uk::character('k')));
  EXPECT_FALSE(f.up(uk::character('k')));
  EXPECT_FALSE(f.down(uk::kEscape));
  EXPECT_TRUE(f.log.finishes.empty());
  EXPECT_EQ(f.shown(), "Control + Q");
}

TEST(AccessKeyInput, AKeptRecordingStartsOverWithTheNextPress) {
  // keep is true, so after the first result recordingId stays set.
  Field f(std::nullopt, /*keep=*/true);
  f.tap();
  f.down(uk::kControlLeft);
  f.down(uk::character('k'));
  f.up(uk::character('k'));
  f.up(uk::kControlLeft);
  ASSERT_EQ(f.log.finishes.size(), 1u);
  EXPECT_EQ(f.shown(), "Control + K");
  // The first press after a report starts a new combination, and the display shows only "Alt".
  f.down(uk::kAltLeft);
  EXPECT_EQ(f.shown(), "Alt");
  f.down(uk::character('j'));
  f.up(uk::character('j'));
  f.up(uk::kAltLeft);
  ASSERT_EQ(f.log.finishes.size(), 2u);
  EXPECT_EQ(f.log.finishes[1]->keys, (std::vector<InputKey>{K(keys::alt), K(keys::keyA + 9)}));
}

TEST(AccessKeyInput, AKeyLetGoElsewhereDoesNotHoldTheNextRecordingOpen) {
  Field f;
  f.tap();
  f.down(uk::character('a'));
  f.tap();  // stops while A is down; A comes up after the recording
  f.up(uk::character('a'));
  // The new recording must report Control + K once, without counting A as held.
  f.tap();
  f.down(uk::kControlLeft);
  f.down(uk::character('k'));
  f.up(uk::character('k'));
  f.up(uk::kControlLeft);
  ASSERT_EQ(f.log.finishes.size(), 1u);
  EXPECT_EQ(f.log.finishes[0]->keys, (std::vector<InputKey>{K(keys::control), K(keys::keyA + 10)}));
}

TEST(AccessKeyInput, AFieldBuiltWhileRecordingTakesTheFocusAndRecords) {
  // A bare TestUi with no owner or theme; the input is built with recordingId equal to its id.
  ui::testing::TestUi t;
  std::vector<std::optional<AccessKeyResult>> finishes;
  t.pump(ui::make<AppLocalizationsScope>(
      {.localizations = std::make_shared<AppLocalizationsEn>(),
       .child = ui::column(
           {.children = {ui::make<AccessKeyInput>(
                {.id = "", .recordingId = "", .onFinish = [&](std::optional<AccessKeyResult> r) {
                   finishes.push_back(r);
                 }})}})}));
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "Press key to config");
  // F2 down and up with no tap first; both must be handled, since the input was built already
  // recording.
  for (auto [phase, k] :
       {std::pair{ui::KeyPhase::kDown, uk::kF1 + 1}, std::pair{ui::KeyPhase::kUp, uk::kF1 + 1}}) {
    ui::KeyEvent e;
    e.phase = phase;
    e.logical = k;
    EXPECT_TRUE(t.ui.handle_key(e));
  }
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0], (AccessKeyResult{"", {K(keys::f1 + 1)}}));
}

TEST(AccessKeyInput, ColoursFollowRecordingAndWarning) {
  // Colours of all text runs, in paint order.
  const auto textColours = [](Field& f) {
    std::vector<std::uint32_t> out;
    for (const auto& c : f.t.platform.commands_of("text_run")) out.push_back(c.color);
    return out;
  };
  // True when any command other than text, such as the frame, uses the colour.
  const auto framed = [](Field& f, std::uint32_t colour) {
    for (const auto& c : f.t.platform.commands()) {
      if (c.op != "text_run" && c.op != "paragraph" && c.color == colour) return true;
    }
    return false;
  };
  Field f({{K(keys::control), K(keys::keyQ)}});
  // Idle with stored keys: one text run, with the text and the frame in their own colours.
  EXPECT_EQ(textColours(f), (std::vector<std::uint32_t>{0x61000000}));
  EXPECT_TRUE(framed(f, 0xFFDCDCDC));
  // Turning warn on gives the text and the frame the same colour.
  f.owner().set_state([&] { f.owner().warn = true; });
  f.t.frame();
  EXPECT_EQ(textColours(f), (std::vector<std::uint32_t>{0xFFFF5722}));
  EXPECT_TRUE(framed(f, 0xFFFF5722));
  // While recording, with warn still on, the text and the frame use the theme's primary colour.
  f.tap();
  const std::uint32_t primary = ui::ThemeData::light().color_scheme.primary.argb;
  EXPECT_EQ(textColours(f), (std::vector<std::uint32_t>{primary}));
  EXPECT_TRUE(framed(f, primary));
}

}  // namespace
}  // namespace velmora::app
