/*
 * Drives gesture detectors, listeners and mouse regions through TestUi with scripted pointer
 * events and checks which callbacks fire. A parameterised table replays each case's steps against
 * one detector wired to every callback and compares the space-joined callback log. The other tests
 * cover nested detectors, a release after the pressed box was rebuilt away, hover enter, exit and
 * cursor, per-span cursors in rich text, and wheel signal routing.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_ui.h"
#include "ui/painting/platform_table.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// One scripted step: press (buttons), move, release, or wait (ms).
struct Step {
  // Selects the TestUi call the step makes; any op other than 'd', 'm' or 'u' falls through to a
  // wait.
  char op;  // 'd' down, 'm' move, 'u' up, 'w' wait
  double x = 0, y = 0;
  // Buttons held during a down or move; up steps leave it 0.
  std::uint32_t buttons = 0;
  int ms = 0;
};
// Down and move default to the primary button, so a secondary press must pass
// VUI_BUTTON_SECONDARY.
Step down(double x, double y, std::uint32_t b = VUI_BUTTON_PRIMARY) {
  return {'d', x, y, b};
}
Step move(double x, double y, std::uint32_t b = VUI_BUTTON_PRIMARY) {
  return {'m', x, y, b};
}
Step up(double x, double y) {
  return {'u', x, y};
}
// Position and buttons are zero; only ms is used.
Step wait(int ms) {
  return {'w', 0, 0, 0, ms};
}

// One table row: name becomes the test's suffix, steps are replayed in order, and expected is the
// callback log.
struct GestureCase {
  const char* name;
  std::vector<Step> steps;
  std::string expected;
};

class GestureTable : public ::testing::TestWithParam<GestureCase> {};

TEST_P(GestureTable, DisambiguatesOnOneTarget) {
  TestUi t;
  std::string log;
  // Joins entries with single spaces, so a case where nothing fires expects the empty string.
  auto add = [&log](const std::string& s) { log += (log.empty() ? "" : " ") + s; };
  // A 200 by 200 detector pinned to the top-left corner, so (300, 300) falls outside it;
  // drag_buttons limits drags to the secondary button, which is why a primary vertical move logs
  // nothing.
  t.pump(
      make<Align>({.alignment = Alignment::top_left(),
                   .child = make<GestureDetector>(
                       {.child = make<SizedBox>({200, 200}),
                        .on_tap = [&] { add("tap"); },
                        .on_secondary_tap_up =
                            [&](const PointerDetails& d) {
                              // Truncates the global position to whole pixels, so down(50, 60)
                              // logs secondary@50,60.
                              add("secondary@" + std::to_string(int(d.global_position.dx)) + "," +
                                  std::to_string(int(d.global_position.dy)));
                            },
                        .on_double_tap = [&] { add("double"); },
                        .on_long_press_start = [&](const LongPressDetails&) { add("long"); },
                        .on_long_press_end = [&](const LongPressDetails&) { add("long-end"); },
                        .on_horizontal_drag_start = [&](const DragStartDetails&) { add("hdrag"); },
                        .on_vertical_drag_start = [&](const DragStartDetails&) { add("drag"); },
                        .on_vertical_drag_update =
                            [&](const DragUpdateDetails& d) {
                              // primary_delta is the movement since the previous update: moves
                              // from y 60 to 70 to 90 log dy10 then dy20.
                              add("dy" + std::to_string(int(d.primary_delta)));
                            },
                        .on_vertical_drag_end = [&](const DragEndDetails&) { add("drag-end"); },
                        .drag_buttons = VUI_BUTTON_SECONDARY,
                        .behavior = RenderPointerListener::Behavior::kOpaque})}));
  for (const Step& s : GetParam().steps) {
    switch (s.op) {
      case 'd':
        t.pointer(PointerPhase::kDown, {s.x, s.y}, s.buttons);
        break;
      case 'm':
        t.pointer(PointerPhase::kMove, {s.x, s.y}, s.buttons);
        break;
      case 'u':
        // Up always reports no buttons held, whatever the step carries.
        t.pointer(PointerPhase::kUp, {s.x, s.y}, 0);
        break;
      default:
        // Waits advance the test clock by ms milliseconds; that time is what separates a tap from
        // a long press and two taps from a double tap.
        t.wait_us(s.ms * 1000);
    }
  }
  // One second is longer than the 400 ms gap the table already treats as two separate taps.
  t.wait_us(1'000'000);  // let pending taps resolve
  EXPECT_EQ(log, GetParam().expected);
}

// The cases bracket the timing: a second tap 100 ms later is a double but 400 ms later is two
// taps, and a 600 ms hold is a long press while a 400 ms hold is still a tap; a second tap 170 px
// away also counts separately. The name lambda turns each case name into the test name, so names
// must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureTable,
    ::testing::Values(
        GestureCase{"tap", {down(10, 10), wait(50), up(10, 10)}, "tap"},
        GestureCase{"double_tap",
                    {down(10, 10), up(10, 10), wait(100), down(12, 12), up(12, 12)},
                    "double"},
        GestureCase{"two_slow_taps",
                    {down(10, 10), up(10, 10), wait(400), down(10, 10), up(10, 10)},
                    "tap tap"},
        GestureCase{"far_second_tap_is_two_taps",
                    {down(10, 10), up(10, 10), wait(50), down(180, 180), up(180, 180)},
                    "tap tap"},
        GestureCase{"secondary_tap_reports_position",
                    {down(50, 60, VUI_BUTTON_SECONDARY), up(50, 60)},
                    "secondary@50,60"},
        GestureCase{"secondary_vertical_drag",
                    {down(50, 60, VUI_BUTTON_SECONDARY), move(50, 70, VUI_BUTTON_SECONDARY),
                     move(50, 90, VUI_BUTTON_SECONDARY), up(50, 90)},
                    "drag dy10 dy20 drag-end"},
        GestureCase{"primary_vertical_move_is_no_drag",
                    {down(50, 60), move(50, 70), move(50, 90), up(50, 90)},
                    ""},
        GestureCase{
            "secondary_horizontal_move_is_the_horizontal_drag",
            {down(50, 60, VUI_BUTTON_SECONDARY), move(80, 62, VUI_BUTTON_SECONDARY), up(80, 62)},
            "hdrag"},
        GestureCase{"long_press", {down(10, 10), wait(600), up(10, 10)}, "long long-end"},
        GestureCase{"short_press_is_tap", {down(10, 10), wait(400), up(10, 10)}, "tap"},
        GestureCase{"outside_is_nothing", {down(300, 300), up(300, 300)}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner detector's box is centred, so the click at (400, 300) lands in it and only inner
// fires, while (10, 10) lies outside it and reaches the outer detector.
TEST(Gestures, InnerDetectorWinsTheTapOverOuter) {
  TestUi t;
  std::string log;
  t.pump(make<GestureDetector>({.child = center(make<GestureDetector>(
                                    {.child = make<SizedBox>({100, 100}),
                                     .on_tap = [&] { log += "inner "; },
                                     .behavior = RenderPointerListener::Behavior::kOpaque})),
                                .on_tap = [&] { log += "outer "; },
                                .behavior = RenderPointerListener::Behavior::kOpaque}));
  t.click({400, 300});
  t.click({10, 10});
  EXPECT_EQ(log, "inner outer ");
}

// A press whose Listener box is removed by a rebuild before the release must still complete the
// tap on the surviving outer detector.
TEST(Gestures, ReleaseAfterTheTouchedBoxWasRebuiltAwayIsSafe) {
  TestUi t;
  int taps = 0;
  auto page = [&](WidgetPtr inner) {
    return make<GestureDetector>({.child = inner,
                                  .on_tap = [&] { ++taps; },
                                  .behavior = RenderPointerListener::Behavior::kOpaque});
  };
  t.pump(page(make<Listener>({.behavior = RenderPointerListener::Behavior::kOpaque,
                              .child = make<SizedBox>({100, 100})})));
  t.pointer(PointerPhase::kDown, {10, 10}, 1);
  t.pump(page(make<SizedBox>({100, 100})));  // the pressed listener box is gone
  t.pointer(PointerPhase::kUp, {10, 10});
  // Exactly one tap: the removal neither drops nor repeats it.
  EXPECT_EQ(taps, 1);
}

// The outer region covers the view with the text cursor and the centred inner region asks for the
// click cursor; the platform cursor follows the innermost region under the pointer.
TEST(Gestures, HoverRegionsReportEnterExitAndSetTheCursor) {
  TestUi t;
  std::string log;
  t.pump(make<MouseRegion>(
      {.child = center(make<MouseRegion>({.child = make<SizedBox>({100, 100}),
                                          .on_enter = [&](const PointerEvent&) { log += "in "; },
                                          .on_exit = [&](const PointerEvent&) { log += "out "; },
                                          .cursor = VUI_CURSOR_CLICK})),
       .cursor = VUI_CURSOR_TEXT}));
  t.pointer(PointerPhase::kHover, {10, 10});
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_TEXT);
  t.pointer(PointerPhase::kHover, {400, 300});
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_CLICK);
  // Still inside the inner region, so no second enter is logged.
  t.pointer(PointerPhase::kHover, {410, 300});
  t.pointer(PointerPhase::kHover, {10, 10});
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_TEXT);
  // Leaving the window falls back to the basic cursor.
  t.pointer(PointerPhase::kLeave, {-1, -1});
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_BASIC);
  // One enter and one exit in total: moving within the region and leaving after the exit add
  // nothing.
  EXPECT_EQ(log, "in out ");
}

TEST(Gestures, TextSpansNameTheCursorOverTheirOwnCharacters) {
  TestUi t;
  // "ab" defers, "cd" asks for the hand, its child "ef" inherits it, "gh" defers again.
  auto link = text_span("cd", {}, {text_span("ef")});
  link->mouse_cursor = VUI_CURSOR_CLICK;
  auto root = text_span("ab", {}, {link, text_span("gh")});
  // The text sits in a 300 by 50 box at the top-left, so x maps straight to a character position
  // in the line.
  t.pump(make<MouseRegion>(
      {.child = make<Align>({Alignment::top_left(), std::nullopt, std::nullopt,
                             make<SizedBox>({300, 50, make<RichText>(RichText::Args{root})})}),
       .cursor = VUI_CURSOR_TEXT}));
  // The headless font advances 7 px per character.
  for (auto [x, want] : {std::pair{3.0, VUI_CURSOR_TEXT},
                         {17.0, VUI_CURSOR_CLICK},
                         {31.0, VUI_CURSOR_CLICK},
                         {45.0, VUI_CURSOR_TEXT},
                         {24.0, VUI_CURSOR_CLICK}}) {
    // At 7 px per character, x 3 is in 'a', 17 and 24 are in 'c' and 'd' of the link, 31 is in 'e'
    // of its child, and 45 is in 'g'; spans that defer show the surrounding region's text cursor.
    t.pointer(PointerPhase::kHover, {x, 5});
    EXPECT_EQ(t.platform.cursor, want) << x;
  }
  // Past the end of the line the text asks for nothing, though the caret lands after "gh".
  t.pointer(PointerPhase::kHover, {200, 5});
  EXPECT_EQ(t.platform.cursor, VUI_CURSOR_TEXT);
}

// Each listener registers a signal handler only when it sees a scroll event; the expected log
// shows that only the inner handler runs.
TEST(Gestures, WheelSignalGoesToTheDeepestHandlerOnly) {
  TestUi t;
  std::string log;
  auto handler = [&](const char* name) {
    // name is copied into the handler because the outer lambda's parameter is gone by the time the
    // signal is delivered; log and t are captured by reference.
    return [&, name](const PointerEvent& e, Offset) {
      if (e.phase != PointerPhase::kScroll) return;
      t.ui.gestures().register_signal_handler([&, name](const PointerEvent& s) {
        log += std::string(name) + std::to_string(int(s.scroll_delta.dy));
      });
    };
  };
  auto opaque = RenderPointerListener::Behavior::kOpaque;
  t.pump(make<Listener>({.on_event = handler("outer"),
                         .behavior = opaque,
                         .child = center(make<Listener>({.on_event = handler("inner"),
                                                         .behavior = opaque,
                                                         .child = make<SizedBox>({100, 100})}))}));
  // A mouse wheel event at the centre with a scroll delta of 40 on y.
  t.pointer(PointerPhase::kScroll, {400, 300}, 0, 1, PointerDevice::kMouse, {0, 40});
  // 40 is the truncated scroll_delta.dy of the delivered signal.
  EXPECT_EQ(log, "inner40");
}

}  // namespace
}  // namespace velmora::ui
