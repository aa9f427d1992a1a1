/*
 * Tests keyboard focus: Tab and Shift+Tab traversal over Focus widgets, scopes that bound it, key
 * events bubbling from the focused node up through its ancestors, and Shortcuts that fire only
 * with the focus inside them. It also covers autofocus, focus-change callbacks, and how platform
 * key ids map to the toolkit's keys and labels. Each test builds a small tree on a TestUi, sends
 * key events through the instance and reads the primary focus back by its debug label.
 */
#include <gtest/gtest.h>

#include "test_ui.h"
#include "ui/painting/platform_table.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// Builds a key event with no character; the phase defaults to a press.
KeyEvent key(LogicalKey k, std::uint32_t mods = 0, KeyPhase phase = KeyPhase::kDown) {
  KeyEvent e;
  e.phase = phase;
  e.logical = k;
  e.modifiers = mods;
  return e;
}

std::string label(const FocusManager& m) {
  // Returns "none" when nothing holds the primary focus.
  return m.primary_focus() ? m.primary_focus()->debug_label : "none";
}

WidgetPtr node(FocusNode* n) {
  // A Focus around a 10 px box, so each node gets a place in tree order.
  return make<Focus>({.child = make<SizedBox>({10, 10}), .focus_node = n});
}

TEST(Focus, TabVisitsTraversableNodesInTreeOrderAndWraps) {
  TestUi t;
  // b is left out of Tab traversal and c can never take the focus, so Tab should see only a and d.
  FocusNode a("a"), b("b", /*skip_traversal=*/true), c("c", false, /*can_request_focus=*/false),
      d("d");
  t.pump(column({.children = {node(&a), node(&b), node(&c), node(&d)}}));
  auto& m = t.ui.focus();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(t.ui.handle_key(key(keys::kTab)));
    seen.push_back(label(m));
  }
  t.ui.handle_key(key(keys::kTab, VUI_MOD_SHIFT_LEFT));
  seen.push_back(label(m));
  // Tab goes a, d, then wraps to a; Shift+Tab from a wraps backwards to d.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "d", "a", "d"}));
  b.request_focus();  // skipped by Tab, yet it can take the focus
  EXPECT_TRUE(b.has_primary_focus());
  c.request_focus();  // cannot
  EXPECT_TRUE(b.has_primary_focus());
}

TEST(Focus, TabPassesByTheDescendantsOfANodeThatHidesThem) {
  TestUi t;
  FocusNode a("a"), inner("inner"), d("d");
  // a itself stays in traversal, but the node inside it does not.
  a.set_descendants_traversable(false);
  t.pump(column({.children = {make<Focus>({.child = node(&inner), .focus_node = &a}), node(&d)}}));
  auto& m = t.ui.focus();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    t.ui.handle_key(key(keys::kTab));
    seen.push_back(label(m));
  }
  // Tab cycles a, d, a and never reaches inner.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "d", "a"}));
  inner.request_focus();  // still focusable directly
  EXPECT_TRUE(inner.has_primary_focus());
}

TEST(Focus, TraversalStaysInsideTheNearestScope) {
  TestUi t;
  FocusNode a("a"), b("b"), c("c");
  t.pump(column(
      {.children = {node(&a),
                    make<FocusScope>({.child = column({.children = {node(&b), node(&c)}})})}}));
  b.request_focus();
  t.ui.handle_key(key(keys::kTab));
  // From b, Tab stays in the scope and wraps from c back to b; a, outside the scope, is never
  // reached.
  EXPECT_EQ(label(t.ui.focus()), "c");
  t.ui.handle_key(key(keys::kTab));
  EXPECT_EQ(label(t.ui.focus()), "b");
}

TEST(Focus, KeysBubbleUntilHandled) {
  TestUi t;
  std::string log;
  FocusNode inner("inner");
  auto handler = [&](const char* name, LogicalKey handles) {
    // name and handles are copied into the handler because the returned lambda outlives this call;
    // only log is taken by reference.
    return [&log, name, handles](FocusNode&, const KeyEvent& e) {
      log += std::string(name) + " ";
      return e.logical == handles ? KeyEventResult::kHandled : KeyEventResult::kIgnored;
    };
  };
  t.pump(
      make<Focus>({.child = make<Focus>({.child = make<SizedBox>({10, 10}),
                                         .focus_node = &inner,
                                         .on_key_event = handler("inner", keys::character('y'))}),
                   .on_key_event = handler("outer", keys::character('x'))}));
  inner.request_focus();
  // For x, inner ignores the key and outer handles it.
  EXPECT_TRUE(t.ui.handle_key(key(keys::character('x'))));
  // For y, inner handles the key and outer never sees it.
  EXPECT_TRUE(t.ui.handle_key(key(keys::character('y'))));
  // For z, both ignore the key, so handle_key reports it unhandled.
  EXPECT_FALSE(t.ui.handle_key(key(keys::character('z'))));
  EXPECT_EQ(log, "inner outer inner inner outer ");
}

TEST(Focus, ShortcutsWorkOnlyWithTheFocusInsideTheirSubtree) {
  TestUi t;
  int hits = 0;
  FocusNode inside("inside"), outside("outside");
  t.pump(column(
      {.children = {make<Shortcuts>({.bindings = {{{.key = keys::character('k'), .control = true},
                                                   [&] { ++hits; }}},
                                     .child = node(&inside)}),
                    node(&outside)}}));
  inside.request_focus();
  // Left and right Control both match a control binding.
  EXPECT_TRUE(t.ui.handle_key(key(keys::character('k'), VUI_MOD_CONTROL_LEFT)));
  EXPECT_TRUE(t.ui.handle_key(key(keys::character('k'), VUI_MOD_CONTROL_RIGHT)));
  EXPECT_FALSE(t.ui.handle_key(key(keys::character('k'))));  // modifiers must match
  // A key release does not fire the shortcut.
  EXPECT_FALSE(t.ui.handle_key(key(keys::character('k'), VUI_MOD_CONTROL_LEFT, KeyPhase::kUp)));
  outside.request_focus();
  // With the focus outside the Shortcuts subtree, the binding is not reached.
  EXPECT_FALSE(t.ui.handle_key(key(keys::character('k'), VUI_MOD_CONTROL_LEFT)));
  EXPECT_EQ(hits, 2);
}

TEST(Focus, AutofocusAndFocusChangeCallbacksIncludingTheViewLosingTheKeyboard) {
  TestUi t;
  std::string log;
  FocusNode other("other");
  t.pump(column(
      {.children = {make<Focus>({.child = make<SizedBox>({10, 10}),
                                 .autofocus = true,
                                 .on_focus_change = [&](bool f) { log += f ? "gain " : "lose "; },
                                 .debug_label = "auto"}),
                    node(&other)}}));
  EXPECT_EQ(label(t.ui.focus()), "auto");
  // Losing the view's keyboard takes the primary focus away and fires lose.
  t.ui.focus().set_view_focused(false);
  EXPECT_EQ(label(t.ui.focus()), "none");
  t.ui.focus().set_view_focused(true);
  other.request_focus();
  // The second gain is the autofocused node getting its focus back with the view; the last lose is
  // that node giving the focus up to other.
  EXPECT_EQ(log, "gain lose gain lose ");
}

TEST(Focus, RemovingTheFocusedWidgetGivesTheFocusToItsScope) {
  TestUi t;
  FocusNode a("a");
  t.pump(make<FocusScope>({.child = node(&a), .debug_label = "scope"}));
  a.request_focus();
  // Rebuilding without a's Focus widget detaches a and passes the focus up to the enclosing scope.
  t.pump(make<FocusScope>({.child = make<SizedBox>({10, 10}), .debug_label = "scope"}));
  EXPECT_FALSE(a.attached());
  EXPECT_EQ(label(t.ui.focus()), "scope");
}

TEST(Keys, ModifiersMergeAndSortAboveCharacterKeys) {
  // The left and right variants of a modifier merge into one key.
  EXPECT_EQ(merged(keys::kControlLeft), merged(keys::kControlRight));
  EXPECT_EQ(merged(keys::kShiftRight), keys::kShift);
  EXPECT_EQ(keys::character('1'), 49u);
  // Character keys ignore letter case; a digit's id is its character code, 49 for '1'.
  EXPECT_EQ(keys::character('Q'), keys::character('q'));
  EXPECT_GT(keys::kAlt, keys::kShift);
  EXPECT_GT(keys::kShift, keys::kControl);
  // Modifier ids sort above named keys such as Escape.
  EXPECT_GT(keys::kControl, keys::kEscape);
  EXPECT_EQ(key_label(keys::kControlRight), "Control");
  EXPECT_EQ(key_label(keys::character('q')), "Q");
  EXPECT_EQ(key_label(keys::character('`')), "`");
  // Labels use the upper-case letter, and function keys are numbered from F1.
  EXPECT_EQ(key_label(keys::kF1 + 4), "F5");
}

// The engine sends the platform table's key ids; the toolkit binds and labels its own.
TEST(Keys, PlatformKeyIdsBecomeTheToolkitsIds) {
  const struct {
    std::uint64_t platform;
    LogicalKey toolkit;
    // A null label means the case checks only the mapping.
    const char* label;
  } cases[] = {
      {'q', keys::character('q'), "Q"},
      {'1', 49, "1"},
      {VUI_KEY_NAMED | VUI_KEY_ESCAPE, keys::kEscape, "Escape"},
      {VUI_KEY_NAMED | VUI_KEY_ENTER, keys::kEnter, nullptr},
      {VUI_KEY_NAMED | VUI_KEY_NUMPAD_ENTER, keys::kEnter, nullptr},
      {VUI_KEY_NAMED | VUI_KEY_TAB, keys::kTab, "Tab"},
      {VUI_KEY_NAMED | VUI_KEY_ARROW_DOWN, keys::kArrowDown, nullptr},
      {VUI_KEY_NAMED | (VUI_KEY_F1 + 4), keys::kF1 + 4, "F5"},
      {VUI_KEY_NAMED | (VUI_KEY_NUMPAD_0 + 7), keys::character('7'), "7"},
      {VUI_KEY_NAMED | VUI_KEY_CONTROL_LEFT, keys::kControlLeft, "Control"},
      {VUI_KEY_NAMED | VUI_KEY_CONTROL_RIGHT, keys::kControlRight, "Control"},
      {VUI_KEY_NAMED | VUI_KEY_SHIFT_RIGHT, keys::kShiftRight, "Shift"},
      {VUI_KEY_NAMED | VUI_KEY_ALT_LEFT, keys::kAltLeft, "Alt"},
  };
  // Numpad Enter joins Enter, and a numpad digit becomes the plain digit character; SCOPED_TRACE
  // names the platform id of a failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    EXPECT_EQ(from_platform_key(c.platform), c.toolkit);
    if (c.label != nullptr) {
      EXPECT_EQ(key_label(from_platform_key(c.platform)), c.label);
    }
  }
  // Keys without a name stay apart from each other and from every named key.
  const LogicalKey a = from_platform_key(VUI_KEY_NATIVE | 0xE9);
  const LogicalKey b = from_platform_key(VUI_KEY_NATIVE | 0xEA);
  EXPECT_NE(a, b);
  EXPECT_FALSE(is_modifier(a));
  EXPECT_NE(a, keys::kEscape);
}

}  // namespace
}  // namespace velmora::ui
