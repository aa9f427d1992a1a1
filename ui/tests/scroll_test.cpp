/*
 * Tests scrolling and animation through TestUi on a virtual clock. Lazy lists build and paint only
 * what the viewport shows and clamp offsets, shrink-wrapped lists size to their items, and
 * controllers jump and animate. Wheel and drag input reach the right view, and animation
 * controllers, curves and implicitly animated widgets follow the clock. Timed tests draw frames at
 * exact times with frame_at; a ticker's first frame counts as elapsed zero, so halfway points are
 * measured from that frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "test_ui.h"
#include "ui/animation/animation_controller.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/transitions.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// Draws a frame at exactly `time_us` on the virtual clock.
void frame_at(TestUi& t, std::int64_t time_us) {
  // Advances by the difference from the current time, then draws a frame stamped with the new time
  // into a fresh recording.
  t.platform.advance(time_us - t.platform.now_us());
  t.ui.draw_frame(t.platform.now_us(), t.platform.begin_recording());
}

TEST(Scroll, LazyListBuildsOnlyVisibleItemsAndClampsTheOffset) {
  TestUi t;
  ScrollController c;
  std::vector<int> built;
  t.pump(list_view_builder({.controller = &c,
                            .item_builder =
                                [&](BuildContext&, int i) {
                                  built.push_back(i);
                                  return make<SizedBox>({});
                                },
                            .item_count = 1000,
                            .item_extent = 50}));
  EXPECT_EQ(built.size(), 12u);  // 600 / 50
  EXPECT_EQ(built.back(), 11);
  EXPECT_TRUE(c.has_clients());
  // Item count times extent, less one 600-high viewport.
  EXPECT_DOUBLE_EQ(c.max_scroll_extent(), 1000 * 50 - 600);
  built.clear();
  c.jump_to(1025);
  t.frame();
  // 1025/50 = 20.5, so item 20 is the first one partly shown.
  EXPECT_EQ(built.front(), 20);
  EXPECT_EQ(built.back(), 32);  // 1025..1625 touches items 20 to 32
  EXPECT_EQ(testing::find_boxes<RenderLazyList>(t.ui.render_view())[0]->items().size(), 13u);
  // Offsets past either end are clamped to the range 0..49400.
  c.jump_to(1e9);
  EXPECT_DOUBLE_EQ(c.offset(), 49400);
  c.jump_to(-5);
  EXPECT_DOUBLE_EQ(c.offset(), 0);
}

TEST(Scroll, AScrolledRowPaintsOnlyTheChildrenItsViewportShows) {
  TestUi t;  // 800 wide
  ScrollController c;
  std::vector<WidgetPtr> boxes;
  for (int i = 0; i < 100; ++i) {
    boxes.push_back(make<Container>({.color = Color(0xff000000u + i), .width = 100, .height = 50}));
  }
  t.pump(single_child_scroll_view(
      {.axis = Axis::kHorizontal, .controller = &c, .child = row({.children = boxes})}));
  auto painted = [&] {
    std::vector<int> out;
    // The low byte of each colour is the box index, so painted() lists boxes in paint order.
    for (const auto& r : t.platform.commands_of("rect")) out.push_back(int(r.color & 0xFF));
    return out;
  };
  // Also the box just past the right edge, whose shadow could reach in.
  EXPECT_EQ(painted(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  c.jump_to(5050);  // 5050..5850 shows boxes 50 to 58
  t.frame();
  EXPECT_EQ(painted(), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 58}));
}

TEST(Scroll, ShrinkWrappedHorizontalListIsAsLongAsItsItems) {
  TestUi t;
  auto list = [](int n) {
    return make<Align>({.alignment = Alignment::top_left(),
                        .child = list_view_builder(
                            {.axis = Axis::kHorizontal,
                             .item_builder = [](BuildContext&, int) { return make<SizedBox>({}); },
                             .item_count = n,
                             .item_extent = 30,
                             .shrink_wrap = true})});
  };
  auto width = [&] {
    return testing::find_boxes<RenderLazyList>(t.ui.render_view())[0]->size().width;
  };
  t.pump(list(3));
  // 3 items of 30 give 90; 100 items would need 3000.
  EXPECT_DOUBLE_EQ(width(), 90);
  t.pump(list(100));
  EXPECT_DOUBLE_EQ(width(), 800);  // never wider than the room it has
}

TEST(Scroll, AnimateToReachesTheTargetAlongTheCurve) {
  TestUi t;
  ScrollController c;
  std::vector<double> offsets;
  c.add_listener([&] { offsets.push_back(c.offset()); });
  t.pump(list_view_builder({.controller = &c,
                            .item_builder = [](BuildContext&, int) { return make<SizedBox>({}); },
                            .item_count = 100,
                            .item_extent = 50}));
  std::int64_t start = t.platform.now_us();
  // Target 1000 over 300 ms along decelerate.
  c.animate_to(1000, 300'000, curves::decelerate);
  EXPECT_TRUE(c.animating());
  frame_at(t, start + 10'000);   // the ticker's first frame: elapsed 0
  frame_at(t, start + 160'000);  // half way in time
  // 150 ms after the first frame is half of 300 ms, so the curve is sampled at 0.5.
  EXPECT_NEAR(c.offset(), 1000 * curves::decelerate(0.5), 1e-6);
  frame_at(t, start + 400'000);  // past the end
  EXPECT_DOUBLE_EQ(c.offset(), 1000);
  EXPECT_FALSE(c.animating());
  // Every listener call saw a larger offset than the one before.
  for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]);
}

TEST(Scroll, MaxExtentFollowsTheContentAndPullsTheOffsetBack) {
  TestUi t;
  ScrollController c;
  auto page = [&](double h) {
    return single_child_scroll_view({.controller = &c, .child = make<SizedBox>({100, h})});
  };
  t.pump(page(2000));
  // 2000 of content in a 600 viewport leaves 1400.
  EXPECT_DOUBLE_EQ(c.max_scroll_extent(), 1400);
  c.jump_to(1000);
  t.pump(page(1000));
  EXPECT_DOUBLE_EQ(c.max_scroll_extent(), 400);
  // Shrinking the content to 1000 cuts the extent to 400 and pulls the offset of 1000 back to it.
  EXPECT_DOUBLE_EQ(c.offset(), 400);
}

TEST(Scroll, WheelScrollsTheInnermostViewThatCanScroll) {
  TestUi t;
  ScrollController outer, inner;
  t.pump(single_child_scroll_view(
      {.controller = &outer,
       .child = column({.children = {make<SizedBox>({.height = 300,
                                                     .child = single_child_scroll_view(
                                                         {.controller = &inner,
                                                          .child = make<SizedBox>({100, 900})})}),
                                     make<SizedBox>({100, 900})}})}));
  // y 100 lies over the 300-high inner view at the top, so the wheel delta of 120 goes to it; y
  // 500 lies below it, over the second 900-high box, so only the outer view scrolls.
  t.pointer(PointerPhase::kScroll, {400, 100}, 0, 1, PointerDevice::kMouse, {0, 120});
  EXPECT_DOUBLE_EQ(inner.offset(), 120);
  EXPECT_DOUBLE_EQ(outer.offset(), 0);
  t.pointer(PointerPhase::kScroll, {400, 500}, 0, 1, PointerDevice::kMouse, {0, 50});
  EXPECT_DOUBLE_EQ(outer.offset(), 50);
}

TEST(Scroll, DragScrollsOnlyWithTheConfiguredDevices) {
  // Runs once with the default behaviour and once with the mouse added to the drag devices.
  for (bool mouse_allowed : {false, true}) {
    TestUi t;
    ScrollController c;
    WidgetPtr view = single_child_scroll_view(
        {.axis = Axis::kHorizontal, .controller = &c, .child = make<SizedBox>({3000, 100})});
    if (mouse_allowed) {
      ScrollBehavior b;
      b.drag_devices.insert(PointerDevice::kMouse);
      view = make<ScrollConfiguration>({b, view});
    }
    t.pump(view);
    t.pointer(PointerPhase::kDown, {400, 50}, 1);
    // The mouse moves 100 px left in total; with the mouse allowed the offset moves the full 100,
    // otherwise not at all.
    t.pointer(PointerPhase::kMove, {380, 50}, 1);
    t.pointer(PointerPhase::kMove, {300, 50}, 1);
    t.pointer(PointerPhase::kUp, {300, 50});
    EXPECT_DOUBLE_EQ(c.offset(), mouse_allowed ? 100 : 0) << mouse_allowed;
    // A touch drag with pointer 2 scrolls further in both runs.
    t.pointer(PointerPhase::kDown, {400, 50}, 1, 2, PointerDevice::kTouch);
    t.pointer(PointerPhase::kMove, {300, 50}, 1, 2, PointerDevice::kTouch);
    t.pointer(PointerPhase::kMove, {250, 50}, 1, 2, PointerDevice::kTouch);
    t.pointer(PointerPhase::kUp, {250, 50}, 0, 2, PointerDevice::kTouch);
    EXPECT_GT(c.offset(), mouse_allowed ? 100 : 0);
  }
}

TEST(Animation, ControllerRunsFromTheCurrentValueAndReportsStatus) {
  TestUi t;
  AnimationController a(t.ui.scheduler(), {.duration_us = 200'000});
  std::vector<AnimationStatus> statuses;
  a.add_status_listener([&](AnimationStatus s) { statuses.push_back(s); });
  // Worked numbers: the run goes from 0 to 1 in 200 ms, and the frame at +1 ms starts it, so +101
  // ms is halfway at 0.5. Reversing from 0.5 covers half the range in 100 ms, so 50 ms after its
  // first frame at +102 ms the value is 0.25.
  std::int64_t t0 = t.platform.now_us();
  a.forward();
  frame_at(t, t0 + 1000);     // elapsed 0
  frame_at(t, t0 + 101'000);  // half
  EXPECT_NEAR(a.value(), 0.5, 1e-9);
  a.reverse();  // from 0.5: takes 100 ms
  frame_at(t, t0 + 102'000);
  frame_at(t, t0 + 152'000);
  EXPECT_NEAR(a.value(), 0.25, 1e-9);
  frame_at(t, t0 + 300'000);
  EXPECT_DOUBLE_EQ(a.value(), 0);
  // kCompleted never appears because the forward run was reversed at 0.5.
  EXPECT_EQ(statuses,
            (std::vector<AnimationStatus>{AnimationStatus::kForward, AnimationStatus::kReverse,
                                          AnimationStatus::kDismissed}));
  // At value 0 the curve gives 0, so the tween yields its start, 10.
  EXPECT_DOUBLE_EQ((Tween<double>{10, 20}.at(a.curved(curves::ease_in))), 10);
}

TEST(Animation, CurvesKeepTheirEnds) {
  // decelerate is wrapped in Curve so the braced list has a single element type.
  for (const Curve& c : {curves::ease, curves::ease_in, curves::ease_out, curves::ease_in_out,
                         curves::fast_out_slow_in, Curve(curves::decelerate)}) {
    EXPECT_NEAR(c(0), 0, 1e-9);
    EXPECT_NEAR(c(1), 1, 1e-9);
  }
  // ease_in lags the straight line early on and ease_out leads it.
  EXPECT_LT(curves::ease_in(0.3), 0.3);
  EXPECT_GT(curves::ease_out(0.3), 0.3);
}

TEST(Animation, SlideAndImplicitOpacityFollowTheClock) {
  TestUi t;
  AnimationController a(t.ui.scheduler(), {.duration_us = 200'000});
  auto page = [&](double opacity) {
    return column({.children = {make<SizedBox>({100, 50,
                                                slide_transition({&a, curves::decelerate}, {0, 0},
                                                                 {0, 1}, make<SizedBox>({}))}),
                                make<AnimatedOpacity>({.opacity = opacity,
                                                       .duration_us = 100'000,
                                                       .child = make<SizedBox>({10, 10})})}});
  };
  t.pump(page(1));
  auto slide = [&] {
    return testing::find_boxes<RenderFractionalTranslation>(t.ui.render_view())[0]->fraction();
  };
  auto opacity = [&] {
    return testing::find_boxes<RenderOpacity>(t.ui.render_view())[0]->opacity();
  };
  EXPECT_DOUBLE_EQ(opacity(), 1);
  std::int64_t t0 = t.platform.now_us();
  a.forward();
  // run_app rebuilds with a target opacity of 0, which starts the implicit fade.
  t.ui.run_app(page(0));
  frame_at(t, t0 + 50'000);  // both tickers start here
  frame_at(t, t0 + 100'000);
  // At +100 ms both runs are 50 ms old: the slide is 50/200 = 0.25 into its run, and the 100 ms
  // fade is halfway from 1 to 0.
  EXPECT_NEAR(slide().dy, curves::decelerate(0.25), 1e-9);
  EXPECT_NEAR(opacity(), 0.5, 1e-9);
  frame_at(t, t0 + 300'000);
  EXPECT_DOUBLE_EQ(slide().dy, 1);
  EXPECT_DOUBLE_EQ(opacity(), 0);
  t.pump(SizedBox::shrink());  // the builder lets go of `a` before it goes
}

TEST(Animation, AnimatedSizeGrowsToTheNewChildSize) {
  TestUi t;
  auto page = [](double w) {
    return make<Align>(
        {.alignment = Alignment::top_left(),
         .child = make<AnimatedSize>({.duration_us = 100'000, .child = make<SizedBox>({w, 20})})});
  };
  t.pump(page(100));
  auto box = [&] { return testing::find_boxes<RenderAnimatedSize>(t.ui.render_view())[0]; };
  EXPECT_DOUBLE_EQ(box()->size().width, 100);  // no animation for the first size
  t.pump(page(200));                           // the run starts at the next frame
  std::int64_t t0 = t.platform.now_us();
  frame_at(t, t0 + 10'000);  // elapsed 0
  EXPECT_DOUBLE_EQ(box()->size().width, 100);
  frame_at(t, t0 + 60'000);
  // 50 of 100 ms gives halfway from 100 to 200.
  EXPECT_DOUBLE_EQ(box()->size().width, 150);
  frame_at(t, t0 + 200'000);
  EXPECT_DOUBLE_EQ(box()->size().width, 200);
}

TEST(Animation, SwitcherCrossFadesToANewChild) {
  TestUi t;
  auto page = [](const char* name) {
    return make<AnimatedSwitcher>(
        {.child = make<SizedBox>({10, 10, nullptr, Key::value(name)}), .duration_us = 100'000});
  };
  auto opacities = [&] {
    std::vector<double> out;
    for (auto* o : testing::find_boxes<RenderOpacity>(t.ui.render_view()))
      out.push_back(o->opacity());
    return out;
  };
  t.pump(page("a"));
  EXPECT_EQ(opacities(), (std::vector<double>{1}));
  t.pump(page("a"));  // same key: no fade
  EXPECT_EQ(opacities(), (std::vector<double>{1}));
  t.pump(page("b"));  // both runs start in this frame
  std::int64_t t0 = t.platform.now_us();
  frame_at(t, t0 + 25'000);
  // 25 of 100 ms into the cross-fade: one child at 1-0.25 and the other at 0.25.
  EXPECT_EQ(opacities(), (std::vector<double>{0.75, 0.25}));
  frame_at(t, t0 + 200'000);
  // One more frame after the run has ended, before checking that only one opacity box remains.
  frame_at(t, t0 + 220'000);
  EXPECT_EQ(opacities(), (std::vector<double>{1}));
}

}  // namespace
}  // namespace velmora::ui
