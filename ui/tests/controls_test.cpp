/*
 * Tests the controls by pumping them into a headless TestUi, sending clicks, pointer moves, keys
 * and time, and then reading back the recorded draw commands by op name and colour, along with the
 * cursor, frame requests and logs. Most tests wrap the control in page, so clicks at small offsets
 * land on it and overlays have a navigator. StatefulBuilderForTest lets a test change captured
 * state and rebuild. ButtonCase runs the same checks over three button kinds.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <string>

#include "test_ui.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/checkbox.h"
#include "ui/controls/chip.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/divider.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/ink_well.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/text_button.h"
#include "ui/controls/tooltip.h"
#include "ui/gallery/settings_page.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// `child` at the top left of a themed page inside a navigator (whose overlay tooltips and
// dialogs use).
WidgetPtr page(std::function<WidgetPtr(BuildContext&)> child) {
  // The Builder gives child a context below both the Theme and the Navigator, so lookups made from
  // it find both.
  return make<Theme>({.data = ThemeData::light(),
                      .child = make<Navigator>({.home = [child](BuildContext&) {
                        return make<Align>({.alignment = Alignment::top_left(),
                                            .child = make<Builder>(
                                                {[child](BuildContext& c) { return child(c); }})});
                      }})});
}

// A widget whose builder gets a rebuild function (runs the change, then rebuilds).
class StatefulBuilderForTest : public StatefulWidget {
 public:
  using Rebuild = std::function<void(std::function<void()>)>;
  struct Args {
    std::function<WidgetPtr(BuildContext&, Rebuild)> builder;
    Key key;
  };
  explicit StatefulBuilderForTest(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  class S : public State<StatefulBuilderForTest> {
   public:
    WidgetPtr build(BuildContext& c) override {
      // The rebuild handed to the builder is set_state on this state, so a test can change its
      // captured variables inside fn and have the builder run again.
      return widget().args.builder(c, [this](std::function<void()> fn) { set_state(fn); });
    }
  };
  std::unique_ptr<StateBase> create_state() const override { return std::make_unique<S>(); }
};

// A key-down by default; tests pass KeyPhase::kUp for releases.
KeyEvent key(LogicalKey k, KeyPhase phase = KeyPhase::kDown) {
  KeyEvent e;
  e.logical = k;
  e.phase = phase;
  return e;
}

// Keeps only commands of op whose ARGB colour equals color exactly, so the alpha must match too.
std::vector<headless::Command> commands_in(const TestUi& t, const std::string& op,
                                           std::uint32_t color) {
  std::vector<headless::Command> out;
  for (const auto& c : t.platform.commands_of(op)) {
    if (c.color == color) out.push_back(c);
  }
  return out;
}

struct ButtonCase {
  const char* name;
  // The button with the given callback (null: disabled) and focus node.
  std::function<WidgetPtr(std::function<void()>, FocusNode*)> make_button;
};

// Each button is placed at the page's top left, so a click at (12, 12) lands on it in every case.
const ButtonCase kButtons[] = {
    {"text button",
     [](std::function<void()> fn, FocusNode* node) {
       return make<TextButton>({.child = text("Go"), .on_pressed = fn, .focus_node = node});
     }},
    {"filled button",
     [](std::function<void()> fn, FocusNode* node) {
       return make<FilledButton>({.child = text("Go"), .on_pressed = fn, .focus_node = node});
     }},
    {"icon button",
     [](std::function<void()> fn, FocusNode* node) {
       return make<IconButton>(
           {.icon = text("*"), .on_pressed = fn, .tooltip = "Star", .focus_node = node});
     }},
};

TEST(Buttons, FireOnTapAndOnEnterOrSpaceWhileFocused) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.name);
    TestUi t;
    FocusNode node("button");
    int presses = 0;
    t.pump(page([&](BuildContext&) { return c.make_button([&] { ++presses; }, &node); }));
    t.click({12, 12});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(node.has_focus()) << "a click does not move the focus";

    EXPECT_FALSE(t.ui.handle_key(key(keys::kEnter))) << "keys reach only a focused button";
    node.request_focus();
    t.frame();
    EXPECT_TRUE(node.has_primary_focus());
    // Enter and Space each press once on key-down; the Space release is still reported as handled.
    EXPECT_TRUE(t.ui.handle_key(key(keys::kEnter)));
    EXPECT_TRUE(t.ui.handle_key(key(keys::kSpace)));
    EXPECT_TRUE(t.ui.handle_key(key(keys::kSpace, KeyPhase::kUp)));
    // One click plus Enter and Space make three, so the Space release pressed nothing.
    EXPECT_EQ(presses, 3);
    // Keys other than Enter and Space are not handled.
    EXPECT_FALSE(t.ui.handle_key(key(keys::character(U'a'))));
  }
}

TEST(Buttons, WithoutACallbackTheyAreInertAndLookDisabled) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.name);
    TestUi t;
    FocusNode node("button");
    t.pump(page([&](BuildContext&) { return c.make_button(nullptr, &node); }));
    node.request_focus();
    t.frame();
    EXPECT_FALSE(node.has_focus()) << "a disabled button takes no focus";
    t.click({12, 12});
    t.frame();
    EXPECT_TRUE(t.platform.commands_of("circle").empty()) << "no splash";
    // The basic cursor shows that the disabled button asked for no hand cursor; an enabled InkWell
    // shows VUI_CURSOR_CLICK.
    EXPECT_EQ(t.platform.cursor, VUI_CURSOR_BASIC);
  }
  // The label is drawn in the disabled colour.
  TestUi t;
  // No on_pressed is given, so this button is disabled.
  t.pump(page([](BuildContext&) { return make<TextButton>({.child = text("Off")}); }));
  const auto runs = t.platform.commands_of("text_run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, ThemeData::light().disabled_color.argb);
}

TEST(Buttons, LabelsOfSeveralWordsStayOnOneLine) {
  TestUi t;
  t.pump(page([](BuildContext&) {
    return make<FilledButton>({.child = text("Remove all"), .on_pressed = [] {}});
  }));
  const auto para = t.platform.commands_of("paragraph");
  ASSERT_EQ(para.size(), 1u);
  EXPECT_EQ(para[0].text, "Remove all");
}

TEST(InkWell, DisabledIgnoresTapsAndKeysEvenWithCallbacks) {
  TestUi t;
  FocusNode node("ink");
  int taps = 0;
  t.pump(page([&](BuildContext&) {
    // A 100 × 40 target at the top left, so (10, 10) hits it.
    return make<InkWell>({.child = make<SizedBox>({100, 40}),
                          .on_tap = [&] { ++taps; },
                          .enabled = false,
                          .focus_node = &node});
  }));
  t.click({10, 10});
  node.request_focus();
  t.ui.handle_key(key(keys::kEnter));
  EXPECT_EQ(taps, 0);
}

TEST(InkWell, SplashGrowsFromThePressAndFadesAfterTheRelease) {
  TestUi t;
  const Color splash(0x80FF0000);
  t.pump(page([&](BuildContext&) {
    return make<InkWell>({.child = make<SizedBox>({200, 100}),
                          .on_tap = [] {},
                          .border_radius = BorderRadius::circular(8),
                          .splash_color = splash});
  }));
  // Pressed at (50, 40) inside a 200 × 100 box; the two frames let the splash start.
  t.pointer(PointerPhase::kDown, {50, 40}, 1);
  t.frame();
  t.frame();
  auto first = commands_in(t, "circle", splash.argb);
  ASSERT_EQ(first.size(), 1u) << "the splash shows while the button is held";
  EXPECT_NEAR(first[0].rect.center().dx, 50, 0.01);
  EXPECT_NEAR(first[0].rect.center().dy, 40, 0.01);
  EXPECT_FALSE(t.platform.commands_of("clip_rrect").empty()) << "clipped to the rounded shape";
  // Twenty frames of 16 ms, 320 ms in all, let the held splash reach full size.
  for (int i = 0; i < 20; ++i) t.frame();
  auto grown = commands_in(t, "circle", splash.argb);
  ASSERT_EQ(grown.size(), 1u) << "held: it stays";
  EXPECT_GT(grown[0].rect.width(), first[0].rect.width());
  // Full size reaches the farthest corner (150, 60 away).
  EXPECT_NEAR(grown[0].rect.width() / 2, std::hypot(150, 60), 0.5);

  t.pointer(PointerPhase::kUp, {50, 40}, 0);
  for (int i = 0; i < 10; ++i) t.frame();  // 160 ms: past the shortest showing, fading
  bool faded = false;
  for (const auto& c : t.platform.commands_of("circle")) {
    // A fading splash keeps splash_color's RGB but draws with an alpha below its 0x80, which is
    // 128.
    if ((c.color & 0xFFFFFF) == (splash.argb & 0xFFFFFF) && int(c.color >> 24) < splash.alpha()) {
      faded = true;
    }
  }
  EXPECT_TRUE(faded) << "fading after the release";
  for (int i = 0; i < 30; ++i) t.frame();
  EXPECT_TRUE(t.platform.commands_of("circle").empty()) << "gone once faded";
  // Clearing first means the count below covers only the next frame.
  t.platform.clear_frame_requests();
  t.frame();
  EXPECT_EQ(t.platform.frame_requests(), 0) << "no more frames once the ink is gone";
}

TEST(InkWell, HoverAndFocusOverlaysAndTheHandCursor) {
  TestUi t;
  FocusNode node("ink");
  const Color hover(0x1100FF00), focus(0x2200FF00);
  std::vector<bool> hovers;
  t.pump(page([&](BuildContext&) {
    return make<InkWell>({.child = make<SizedBox>({100, 40}),
                          .on_tap = [] {},
                          .on_hover = [&](bool h) { hovers.push_back(h); },
                          .hover_color = hover,
                          .focus_color = focus,
                          .focus_node = &node});
  }));
  // (10, 10) is inside the 100 × 40 box; (300, 300) below is outside it.
  t.pointer(PointerPhase::kHover, {10, 10});
  t.frame();
  EXPECT_EQ(commands_in(t, "rect", hover.argb).size(), 1u);
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_CLICK);
  t.pointer(PointerPhase::kHover, {300, 300});
  t.frame();
  EXPECT_TRUE(commands_in(t, "rect", hover.argb).empty());
  // on_hover reports the enter and then the exit, in that order.
  EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
  node.request_focus();
  t.frame();
  // Focus paints its own overlay in focus_color, separate from the hover one.
  EXPECT_EQ(commands_in(t, "rect", focus.argb).size(), 1u);
}

TEST(InkWell, DoubleAndSecondaryTaps) {
  TestUi t;
  int taps = 0, doubles = 0;
  std::vector<Offset> secondary;
  t.pump(page([&](BuildContext&) {
    return make<InkWell>(
        {.child = make<SizedBox>({100, 40}),
         .on_tap = [&] { ++taps; },
         .on_double_tap = [&] { ++doubles; },
         .on_secondary_tap_up =
             [&](const PointerDetails& d) { secondary.push_back(d.global_position); }});
  }));
  t.click({10, 10});
  // A second click 50 ms later makes a double tap, and the first click's tap is never reported.
  t.wait_us(50'000);
  t.click({12, 10});
  // Waiting 400 ms lets the double-tap window close before counting.
  t.wait_us(400'000);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(taps, 0);
  t.click({10, 10});
  t.wait_us(400'000);
  EXPECT_EQ(taps, 1) << "a lone tap fires once no second one came";
  t.click({30, 20}, VUI_BUTTON_SECONDARY);
  ASSERT_EQ(secondary.size(), 1u);
  // Secondary taps report the pointer's global position.
  EXPECT_EQ(secondary[0], (Offset{30, 20}));
}

// A check box whose value lives in the test, as a page would keep it.
struct CheckPage {
  TestUi t;
  bool value = false;
  FocusNode tile{"tile"};
  std::vector<bool> changes;
  // never_focus turns off the box's can_request_focus. With enabled false, on_changed stays empty,
  // which makes the box disabled.
  explicit CheckPage(bool never_focus, bool enabled = true) {
    t.pump(page([this, never_focus, enabled](BuildContext&) {
      return make<StatefulBuilderForTest>(
          {[this, never_focus, enabled](BuildContext&, auto rebuild) {
            std::function<void(bool)> changed;
            if (enabled) {
              changed = [this, rebuild](bool v) {
                changes.push_back(v);
                // The change is recorded first; then the rebuild stores the new value in the page,
                // so the box is rebuilt showing it.
                rebuild([&] { value = v; });
              };
            }
            // The outer Focus, with node tile, holds the box and a focusable 40 px box labelled
            // "after" in one row. This gives Tab a starting point and a stop after the box.
            return make<Focus>(
                {.child = row({.children = {make<Checkbox>({.value = value,
                                                            .on_changed = changed,
                                                            .can_request_focus = !never_focus}),
                                            make<Focus>({.child = make<SizedBox>({40, 40}),
                                                         .debug_label = "after"})},
                               .main_axis_size = MainAxisSize::kMin}),
                 .focus_node = &tile});
          }});
    }));
  }
  bool ticked() const {
    for (const auto& c : t.platform.commands_of("path")) {
      if (c.stroke) return true;  // the tick is the only stroked path
    }
    return false;
  }
};

TEST(Checkbox, TogglesOnPressAndKeysAndDrawsItsValue) {
  CheckPage p(/*never_focus=*/false);
  EXPECT_FALSE(p.ticked());
  // (20, 20) lands on the box at the start of the row.
  p.t.click({20, 20});
  p.t.frame();
  EXPECT_EQ(p.changes, (std::vector<bool>{true}));
  EXPECT_TRUE(p.ticked());
  // Tab from the tile reaches the box; Space there toggles it back.
  p.tile.request_focus();
  KeyEvent tab = key(keys::kTab);
  // Tab from the tile moves primary focus on to the box, its next stop.
  p.t.ui.handle_key(tab);
  p.t.frame();
  EXPECT_FALSE(p.tile.has_primary_focus());
  p.t.ui.handle_key(key(keys::kSpace));
  p.t.frame();
  EXPECT_EQ(p.changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(p.ticked());
}

TEST(Checkbox, NeverFocusOneLeavesTheFocusWhereItWas) {
  CheckPage p(/*never_focus=*/true);
  p.tile.request_focus();
  p.t.frame();
  p.t.click({20, 20});
  p.t.frame();
  EXPECT_EQ(p.changes, (std::vector<bool>{true}));
  // The click toggled the box but moved no focus, because the box cannot request focus.
  EXPECT_TRUE(p.tile.has_primary_focus());
  p.t.ui.handle_key(key(keys::kTab));
  const FocusNode* now = p.t.ui.focus().primary_focus();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->debug_label, "after") << "Tab passes the box by";
}

TEST(Checkbox, DisabledIgnoresPresses) {
  CheckPage p(/*never_focus=*/false, /*enabled=*/false);
  p.t.click({20, 20});
  // No on_changed is given, so a press reports nothing.
  EXPECT_TRUE(p.changes.empty());
}

TEST(Chip, DeleteButtonDeletesAndTheRestPresses) {
  TestUi t;
  int deleted = 0, pressed = 0;
  t.pump(page([&](BuildContext&) {
    return make<Chip>({.label = text("Work"),
                       .on_pressed = [&] { ++pressed; },
                       .on_deleted = [&] { ++deleted; }});
  }));
  EXPECT_EQ(t.platform.painted_text(), "Work");
  const auto lines = t.platform.commands_of("line");
  ASSERT_EQ(lines.size(), 2u) << "the default delete icon is a cross";
  // The centre of the first cross stroke lies on the delete button.
  const Offset cross = lines[0].rect.center();
  t.click(cross);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(pressed, 0);
  // (14, 16) lands on the chip's label area, which counts as a press and not a delete.
  t.click({14, 16});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(deleted, 1);
}

TEST(Chip, SelectedLookAndNoDeleteButtonWithoutOnDeleted) {
  TestUi t;
  const ThemeData theme = ThemeData::light();
  t.pump(page([](BuildContext&) { return make<Chip>({.label = text("Tag"), .selected = true}); }));
  EXPECT_TRUE(t.platform.commands_of("line").empty());
  // A selected chip fills its rounded rectangle with the theme's secondary_container colour.
  EXPECT_EQ(commands_in(t, "rrect", theme.color_scheme.secondary_container.argb).size(), 1u);
}

TEST(CircularProgressIndicator, SpinsUntilRemovedAndShowsAValue) {
  TestUi t;
  bool shown = true;
  std::function<void(std::function<void()>)> rebuild;
  t.pump(page([&](BuildContext&) {
    return make<StatefulBuilderForTest>({[&](BuildContext&, auto r) {
      rebuild = r;
      return shown ? make<CircularProgressIndicator>({}) : text("done");
    }});
  }));
  t.frame();
  const auto a = t.platform.commands_of("path");
  t.frame();
  t.frame();
  const auto b = t.platform.commands_of("path");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // An indeterminate indicator draws its arc somewhere else on every frame and keeps asking for
  // frames.
  EXPECT_NE(a[0].rect, b[0].rect) << "the arc moves from frame to frame";
  EXPECT_GT(t.platform.frame_requests(), 0);

  // Swaps the indicator for text through the captured rebuild. Two frames let it go before frame
  // requests are counted.
  rebuild([&] { shown = false; });
  t.frame();
  t.frame();
  t.platform.clear_frame_requests();
  t.frame();
  EXPECT_EQ(t.platform.frame_requests(), 0) << "no ticking once removed";

  TestUi half;
  half.pump(page(
      [](BuildContext&) { return make<CircularProgressIndicator>({.value = 0.5, .size = 40}); }));
  half.platform.clear_frame_requests();
  half.frame();
  EXPECT_EQ(half.platform.frame_requests(), 0) << "a value does not animate";
  const auto arc = half.platform.commands_of("path");
  ASSERT_EQ(arc.size(), 1u);
  // Half a ring from the top, clockwise: the right half of the circle of radius 18.
  EXPECT_NEAR(arc[0].rect.left, 20, 0.01);
  EXPECT_NEAR(arc[0].rect.right, 38, 0.5);
  EXPECT_EQ(half.platform.commands_of("circle").size(), 1u) << "the track";
}

TEST(Divider, ThemeColouredLineWithIndents) {
  TestUi t({200, 100});
  const ThemeData theme = ThemeData::light();
  t.pump(page([](BuildContext&) {
    return make<SizedBox>(
        {.width = 200,
         .child = column(
             {.children = {make<Divider>({.indent = 10, .end_indent = 20}),
                           make<SizedBox>(
                               {.height = 30, .child = make<VerticalDivider>({.thickness = 2})})},
              .main_axis_size = MainAxisSize::kMin,
              .cross_axis_alignment = CrossAxisAlignment::kStart})});
  }));
  const auto lines = commands_in(t, "rect", theme.divider_color.argb);
  ASSERT_EQ(lines.size(), 2u);
  // The width of 200 less the indents 10 and 20 gives the span 10 to 180. The 1 px line is centred
  // at y 8 of a divider 16 px tall.
  EXPECT_EQ(lines[0].rect, (Rect{10, 7.5, 180, 8.5}));
  // The vertical divider below starts at y 16 and fills its 30 px box down to 46. Its 2 px line is
  // centred at x 8, from 7 to 9.
  EXPECT_EQ(lines[1].rect, (Rect{7, 16, 9, 46}));
}

TEST(Tooltip, ShowsAfterTheMouseRestsAndGoesOnExitOrPress) {
  TestUi t;
  t.pump(page([](BuildContext&) {
    return make<IconButton>({.icon = text("*"), .on_pressed = [] {}, .tooltip = "Pin"});
  }));
  EXPECT_EQ(t.platform.painted_text(), "*");
  t.pointer(PointerPhase::kHover, {20, 20});
  // 300 ms of rest is short of the delay; the further 250 ms, 550 ms in all, passes it.
  t.wait_us(300'000);
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "*") << "not before the delay";
  t.wait_us(250'000);
  t.frame();
  // painted_text joins the painted paragraphs with newlines: the icon's text, then the tooltip's.
  EXPECT_EQ(t.platform.painted_text(), "*\nPin");
  // Below the 40 px button, inside the window.
  const auto para = t.platform.commands_of("paragraph");
  ASSERT_EQ(para.size(), 2u);
  EXPECT_GT(para[1].rect.top, 40);
  EXPECT_GE(para[1].rect.left, 8);

  t.pointer(PointerPhase::kHover, {300, 300});
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "*") << "gone when the pointer leaves";

  t.pointer(PointerPhase::kHover, {20, 20});
  t.wait_us(600'000);
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "*\nPin");
  t.click({20, 20});
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "*") << "a press hides it";
  t.wait_us(600'000);
  t.frame();
  // While the pointer rests where it pressed, the tooltip does not come back even after 600 ms.
  EXPECT_EQ(t.platform.painted_text(), "*") << "and keeps it away while the pointer stays";
}

TEST(Tooltip, GoesAboveWhenThereIsNoRoomBelow) {
  TestUi t({400, 100});
  t.pump(page([](BuildContext&) {
    return make<Padding>({EdgeInsets::only(0, 50),
                          make<Tooltip>({.message = "Up", .child = make<SizedBox>({40, 40})})});
  }));
  // Hovering at (20, 70) is over the padded box. The window is only 100 px tall, so the tooltip is
  // placed above, ending before y 50 and still at least 8 px from the top.
  t.pointer(PointerPhase::kHover, {20, 70});
  t.wait_us(600'000);
  t.frame();
  const auto para = t.platform.commands_of("paragraph");
  ASSERT_EQ(para.size(), 1u);
  EXPECT_LT(para[0].rect.bottom, 50);
  EXPECT_GE(para[0].rect.top, 8);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST(AppBar, ToolbarAndBottomAboveTheBodyOnThePageBackground) {
  TestUi t({400, 300});
  const ThemeData theme = ThemeData::light();
  t.pump(page([](BuildContext&) {
    return make<SizedBox>(
        {400, 300,
         make<Scaffold>({.app_bar = make<AppBar>(
                             {.leading = text("<"),
                              .title = text("Settings"),
                              .actions = {make<SizedBox>({40, 40, text("A")})},
                              .bottom = make<PreferredSize>({{kInfinity, 30}, text("tabs")}),
                              .background_color = Color(0xFF102030)}),
                         .body = text("body")})});
  }));
  std::map<std::string, Rect> at;
  for (const auto& c : t.platform.commands_of("paragraph")) at[c.text] = c.rect;
  // Five paragraphs: leading, title, action, bottom and body.
  ASSERT_EQ(at.size(), 5u) << t.platform.painted_text();
  EXPECT_NEAR(at["<"].center().dx, 28, 0.01) << "centred in the 56 px leading box";
  EXPECT_EQ(at["Settings"].left, 56) << "right after the leading box";
  EXPECT_NEAR(at["Settings"].center().dy, 28, 0.01);
  // The 400 px window less the 40 px action gives 360.
  EXPECT_EQ(at["A"].left, 360) << "actions at the end";
  EXPECT_EQ(at["tabs"].top, 56) << "the bottom under the toolbar";
  EXPECT_EQ(at["body"].top, 86) << "the body under the app bar's 56 + 30";
  // One rectangle in the bar's own colour and one in the scaffold background colour.
  EXPECT_EQ(commands_in(t, "rect", 0xFF102030).size(), 1u);
  EXPECT_EQ(commands_in(t, "rect", theme.scaffold_background.argb).size(), 1u);
}

struct DialogPage {
  TestUi t;
  // Set while the page builds, so after pump the test holds a context under the navigator for
  // show_alert_dialog.
  BuildContext* home = nullptr;
  DialogPage() {
    t.pump(page([this](BuildContext& c) {
      home = &c;
      return text("page");
    }));
  }
  RouteResultPtr open(bool dismissible = true) {
    auto r = show_alert_dialog(
        *home,
        {.title = text("Remove card"),
         .content = text("Remove 2 cards?"),
         .actions = {dialog_action("Cancel", false), dialog_action("Confirm", true, colors::kRed)}},
        dismissible);
    // One frame so the dialog route is painted before the test reads rectangles.
    t.frame();
    return r;
  }
  Rect where(const std::string& s) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == s) return c.rect;
    }
    // ADD_FAILURE records a non-fatal failure and an empty Rect is returned, so the test goes on.
    ADD_FAILURE() << "no " << s << " in " << t.platform.painted_text();
    return {};
  }
};

TEST(AlertDialog, ActionsCloseItWithTheirResult) {
  DialogPage p;
  auto r = p.open();
  EXPECT_EQ(p.t.platform.painted_text(), "page\nRemove card\nRemove 2 cards?\nCancel\nConfirm");
  const Rect title = p.where("Remove card"), cancel = p.where("Cancel"),
             confirm = p.where("Confirm");
  EXPECT_LT(title.bottom, cancel.top) << "actions below the title";
  EXPECT_LT(cancel.right, confirm.left) << "in the given order";
  EXPECT_EQ(p.t.platform.commands_of("shadow").size(), 1u);
  // Confirm completes the route with true; Cancel later completes it with false.
  p.t.click(confirm.center());
  ASSERT_TRUE(r->completed());
  EXPECT_TRUE(std::any_cast<bool>(r->value()));
  p.t.frame();
  // After one frame only the page is painted again.
  EXPECT_EQ(p.t.platform.painted_text(), "page");

  auto again = p.open();
  p.t.click(p.where("Cancel").center());
  ASSERT_TRUE(again->completed());
  EXPECT_FALSE(std::any_cast<bool>(again->value()));
}

TEST(AlertDialog, PressesOnItStayAndAModalOneIgnoresTheBarrier) {
  DialogPage p;
  auto r = p.open();
  const Rect title = p.where("Remove card");
  // 10 px up and left of the title is still inside the dialog, so the dialog stays open.
  p.t.click({title.left - 10, title.top - 10});  // in the dialog's padding
  EXPECT_FALSE(r->completed());
  // (2, 2) is on the barrier outside the dialog; a dismissible dialog closes there with no value.
  p.t.click({2, 2});
  EXPECT_TRUE(r->completed());
  EXPECT_FALSE(r->value().has_value());
  p.t.frame();

  auto modal = p.open(/*dismissible=*/false);
  p.t.click({2, 2});
  EXPECT_FALSE(modal->completed());
  // Escape still closes a dialog whose barrier ignores presses.
  p.t.ui.handle_key(key(keys::kEscape));
  EXPECT_TRUE(modal->completed());
}

TEST(AlertDialog, ScrollableContentFitsAShortWindow) {
  TestUi t({500, 240});
  BuildContext* home = nullptr;
  t.pump(page([&](BuildContext& c) {
    home = &c;
    return text("page");
  }));
  std::string longText;
  // Forty lines far outgrow the 240 px window, so only scrollable content can let the dialog fit.
  for (int i = 0; i < 40; ++i) longText += "line " + std::to_string(i) + "\n";
  show_alert_dialog(*home, {.title = text("Update"),
                            .content = text(longText),
                            .actions = {dialog_action("Later")},
                            .scrollable = true});
  t.frame();
  // The streamed message is built only when the check fails, which is when logs has an entry.
  EXPECT_TRUE(t.platform.logs.empty()) << t.platform.logs[0].message;
  Rect later;
  for (const auto& c : t.platform.commands_of("paragraph")) {
    if (c.text == "Later") later = c.rect;
  }
  EXPECT_GT(later.top, 0);
  // The action must end at least 24 px above the window's bottom edge.
  EXPECT_LE(later.bottom, 240 - 24) << "the actions stay inside the window";
}

TEST(Tooltip, LeavesTheOverlayWithItsWidget) {
  TestUi t;
  bool shown = true;
  std::function<void(std::function<void()>)> rebuild;
  t.pump(page([&](BuildContext&) {
    return make<StatefulBuilderForTest>({[&](BuildContext&, auto r) {
      rebuild = r;
      return shown ? make<Tooltip>({.message = "Hi", .child = make<SizedBox>({40, 40})})
                   : SizedBox::shrink();
    }});
  }));
  t.pointer(PointerPhase::kHover, {20, 20});
  t.wait_us(600'000);
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "Hi");
  // Removes the tooltip's widget while its overlay is showing. Two frames let the overlay entry
  // go, and nothing may be logged.
  rebuild([&] { shown = false; });
  t.frame();
  t.frame();
  EXPECT_EQ(t.platform.painted_text(), "");
  EXPECT_TRUE(t.platform.logs.empty());
}

TEST(SettingsPage, ControlsChangeTheReportedState) {
  TestUi t({1100, 900});
  auto state = std::make_shared<gallery::SettingsState>();
  int changes = 0;
  state->on_change = [&] { ++changes; };
  t.pump(gallery::settings_page(state));
  auto at = [&](const std::string& s) {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == s) return c.rect;
    }
    ADD_FAILURE() << "no " << s << " in " << t.platform.painted_text();
    return Rect{};
  };
  const Rect autostart = at("Autostart");
  // The check box sits 24 px left of the Autostart label, on the same centre line.
  t.click({autostart.left - 24, autostart.center().dy});  // the box before the label
  t.click(at("Save").center());
  // The Home chip's delete cross is half the label width plus 16 px right of the label's centre;
  // deleting it leaves Work and Travel.
  t.click(at("Home").center() + Offset{at("Home").width() / 2 + 16, 0});  // its delete cross
  t.frame();
  // Remove all opens the dialog, and Clear below answers it, giving dialog_result clear.
  t.click(at("Remove all").center());
  t.frame();
  EXPECT_TRUE(state->dialog_open);
  t.click(at("Clear").center());
  t.frame();
  t.click(at("Sync").center());
  for (int i = 0; i < 30; ++i) t.frame();  // the tab view slides to its page
  EXPECT_NE(t.platform.painted_text().find("Sync page"), std::string::npos);
  // At 1100 × 900 the sections go in two columns, so the last section's label ends inside the 900
  // px height.
  EXPECT_LT(at("Icons and logo").bottom, 900);  // two columns keep every section in view
  const std::string report = state->describe();
  for (const char* line :
       {"settings check Autostart 1", "settings check Play sound after copy 1", "settings saves 1",
        "settings dialog 0", "settings dialog_result clear", "settings chips Work Travel",
        "settings tab 2", "settings method webdav"}) {
    // Each expected line must appear whole in describe's report, followed by a newline.
    EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << report;
  }
  // At least five of the clicks above must have reported a change through on_change.
  EXPECT_GE(changes, 5);
}

}  // namespace
}  // namespace velmora::ui
