/*
 * Tests RenderHtmlFlex with FixedBox children of fixed size. A table covers main-axis sizing,
 * shrinking and alignment, and further tests cover cross-axis alignment, baselines, intrinsic
 * sizes and hit testing. After a layout, several tests check that get_dry_layout gives the same
 * size.
 */
#include <gtest/gtest.h>

#include "html/core/widgets/html_flex.h"
#include "layout_boxes.h"
#include "ui/rendering/hit_test.h"

namespace velmora::html {
namespace {

using ui::Axis;
using ui::BoxConstraints;
using ui::CrossAxisAlignment;
using ui::kInfinity;
using ui::MainAxisAlignment;
using ui::Size;
using ui::TextDirection;
using ui::testing::FixedBox;

// kids holds raw pointers to children that flex owns, so they are valid only while flex lives.
struct Built {
  std::unique_ptr<RenderHtmlFlex> flex;
  std::vector<FixedBox*> kids;
};

// Children of the given main sizes (cross size 10, baseline at `baselines[i]` when given).
Built build(HtmlFlexConfig config, const std::vector<double>& mains,
            const std::vector<std::optional<double>>& baselines = {}) {
  // A horizontal flex takes each main size as width and 10 as height; a vertical flex swaps them.
  // A child past the end of baselines gets none.
  Built b{std::make_unique<RenderHtmlFlex>(config), {}};
  for (std::size_t i = 0; i < mains.size(); ++i) {
    Size s = config.direction == Axis::kHorizontal ? Size{mains[i], 10} : Size{10, mains[i]};
    auto child = std::make_unique<FixedBox>(s, i < baselines.size() ? baselines[i] : std::nullopt);
    b.kids.push_back(child.get());
    b.flex->add(std::move(child));
  }
  return b;
}

// Shrinking follows the cases. A child larger than the box on its own is cut by its overflow: 100
// and 400 in 300 give 100 and 200. Several such children share the box by how far each overflows:
// 500 and 600 overflow by 200 and 300, so they get 120 and 180. Children that each fit are never
// shrunk: 150 and 150 in 200 keep their size and report 100 of overflow.
TEST(HtmlFlexTest, MainAxisTable) {
  struct Case {
    const char* name;
    HtmlFlexConfig config;
    double maxMain;
    std::vector<double> mains;
    double expectMain;
    std::vector<double> expectPos, expectSize;
    double expectOverflow = 0;
  } cases[] = {
      {"an overflowing child is shrunk to the rest",
       {},
       300,
       {100, 400},
       300,
       {0, 100},
       {100, 200}},
      {"two overflowing children share by overflow",
       {},
       300,
       {500, 600},
       300,
       {0, 120},
       {120, 180}},
      {"less than a pixel over is shrunk too", {}, 300, {300.5}, 300, {0}, {300}},
      {"a fraction over shares with a child far over",
       {},
       300,
       {300.5, 400.5},
       300,
       {0, 0.5 * 300 / 101},
       {0.5 * 300 / 101, 300 - 0.5 * 300 / 101}},
      {"unbounded main axis shrinks nothing",
       {},
       kInfinity,
       {500, 600},
       1100,
       {0, 500},
       {500, 600}},
      {"space-between with one child",
       {.mainAxisAlignment = MainAxisAlignment::kSpaceBetween},
       300,
       {50},
       300,
       {0},
       {50}},
      {"space-between",
       {.mainAxisAlignment = MainAxisAlignment::kSpaceBetween},
       300,
       {50, 50, 50},
       300,
       {0, 125, 250},
       {50, 50, 50}},
      {"space-around",
       {.mainAxisAlignment = MainAxisAlignment::kSpaceAround},
       300,
       {50, 50},
       300,
       {50, 200},
       {50, 50}},
      {"space-evenly",
       {.mainAxisAlignment = MainAxisAlignment::kSpaceEvenly},
       300,
       {50, 50},
       300,
       {200.0 / 3, 50 + 400.0 / 3},
       {50, 50}},
      {"center",
       {.mainAxisAlignment = MainAxisAlignment::kCenter},
       300,
       {50, 50},
       300,
       {100, 150},
       {50, 50}},
      {"end",
       {.mainAxisAlignment = MainAxisAlignment::kEnd},
       300,
       {50, 50},
       300,
       {200, 250},
       {50, 50}},
      {"right-to-left row runs from the right",
       {.textDirection = TextDirection::kRtl},
       300,
       {50, 100},
       300,
       {250, 150},
       {50, 100}},
      {"right-to-left column keeps its order",
       {.direction = Axis::kVertical, .textDirection = TextDirection::kRtl},
       300,
       {50, 100},
       300,
       {0, 50},
       {50, 100}},
      {"column shrinks too",
       {.direction = Axis::kVertical},
       200,
       {100, 300},
       200,
       {0, 100},
       {100, 100}},
      {"children that fit on their own overflow together",
       {},
       200,
       {150, 150},
       200,
       {0, 150},
       {150, 150},
       100},
  };
  // In space-evenly, 200 free pixels make three gaps of 200/3. In space-around, each child gets
  // 100 of space, half on each side, so the positions are 50 and 200.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = build(c.config, c.mains);
    const bool h = c.config.direction == Axis::kHorizontal;
    // The main axis runs from 0 to c.maxMain and the cross axis from 0 to 100, so infinity tests
    // an unbounded main axis.
    BoxConstraints bc =
        h ? BoxConstraints{0, c.maxMain, 0, 100} : BoxConstraints{0, 100, 0, c.maxMain};
    b.flex->layout(bc, true);
    EXPECT_EQ(h ? b.flex->size().width : b.flex->size().height, c.expectMain);
    EXPECT_EQ(b.flex->overflow(), c.expectOverflow);
    for (std::size_t i = 0; i < b.kids.size(); ++i) {
      auto* k = b.kids[i];
      EXPECT_DOUBLE_EQ(h ? k->offset().dx : k->offset().dy, c.expectPos[i]) << i;
      EXPECT_DOUBLE_EQ(h ? k->size().width : k->size().height, c.expectSize[i]) << i;
    }
    // Dry layout must agree with the real layout for every case.
    EXPECT_EQ(b.flex->get_dry_layout(bc), b.flex->size());
  }
}

// The 300.5-wide child is over by only 0.5 and is shrunk to 300. The 0-wide child stays, and the
// 50 height sets the box's height.
TEST(HtmlFlexTest, ChildOverflowingByAFractionCountsAcross) {
  // The 300.5-wide child is shrunk into the box, so its 50 of height counts.
  Built b{std::make_unique<RenderHtmlFlex>(), {}};
  auto* wide = static_cast<FixedBox*>(b.flex->add(std::make_unique<FixedBox>(Size{300.5, 50})));
  b.flex->add(std::make_unique<FixedBox>(Size{0, 10}));
  b.flex->layout({0, 300, 0, 100}, true);
  EXPECT_EQ(b.flex->size(), (Size{300, 50}));
  EXPECT_EQ(wide->size().width, 300);
  EXPECT_EQ(b.flex->overflow(), 0);
  EXPECT_EQ(b.flex->get_dry_layout({0, 300, 0, 100}), b.flex->size());
}

// Children are 10 across in a 40 box, so end is at 30 and center at 15. In a column the cross axis
// is horizontal and follows text direction: right-to-left start is 30 and end is 0. In a row, text
// direction leaves the vertical cross axis alone.
TEST(HtmlFlexTest, CrossAxisTable) {
  struct Case {
    CrossAxisAlignment align;
    Axis direction;
    TextDirection text;
    std::vector<double> expectCross;  // children are 10 across in a box 40 across
  } cases[] = {
      {CrossAxisAlignment::kStart, Axis::kHorizontal, TextDirection::kLtr, {0, 0}},
      {CrossAxisAlignment::kEnd, Axis::kHorizontal, TextDirection::kRtl, {30, 30}},
      {CrossAxisAlignment::kCenter, Axis::kHorizontal, TextDirection::kLtr, {15, 15}},
      {CrossAxisAlignment::kStart, Axis::kVertical, TextDirection::kRtl, {30, 30}},
      {CrossAxisAlignment::kEnd, Axis::kVertical, TextDirection::kRtl, {0, 0}},
      {CrossAxisAlignment::kEnd, Axis::kVertical, TextDirection::kLtr, {30, 30}},
  };
  for (const auto& c : cases) {
    auto b =
        build({.direction = c.direction, .crossAxisAlignment = c.align, .textDirection = c.text},
              {20, 20});
    b.flex->layout({40, 40, 40, 40}, true);
    for (std::size_t i = 0; i < 2; ++i) {
      auto o = b.kids[i]->offset();
      EXPECT_EQ(c.direction == Axis::kHorizontal ? o.dy : o.dx, c.expectCross[i])
          << int(c.align) << " " << int(c.direction) << " " << int(c.text);
    }
  }
  // Stretch makes every child as thick as the box.
  auto s = build({.crossAxisAlignment = CrossAxisAlignment::kStretch}, {20, 20});
  // Stretch turns the second child's cross size of 10 into the box's 40.
  s.flex->layout({0, 300, 0, 40}, true);
  EXPECT_EQ(s.kids[1]->size(), (Size{20, 40}));
  // ... and leaves an unbounded cross axis alone instead of making children infinite.
  auto u = build({.crossAxisAlignment = CrossAxisAlignment::kStretch}, {20, 500});
  // With an unbounded cross axis, children keep their 10. The 500 child is shrunk to 300 − 20 =
  // 280.
  u.flex->layout({0, 300, 0, kInfinity}, true);
  EXPECT_EQ(u.kids[1]->size(), (Size{280, 10}));
}

// Child 1's baseline is 4, so it moves down 4 to sit at 8. Child 2 has no baseline and stays at 0.
// The box is 4 + 10 = 14 tall.
TEST(HtmlFlexTest, BaselineAlignment) {
  // Children of heights 10 with baselines 8 and 4: lined up at 8.
  auto b = build({.crossAxisAlignment = CrossAxisAlignment::kBaseline}, {20, 20, 20},
                 {8.0, 4.0, std::nullopt});
  b.flex->layout({0, 300, 0, 100}, true);
  EXPECT_EQ(b.kids[0]->offset().dy, 0);
  EXPECT_EQ(b.kids[1]->offset().dy, 4);
  EXPECT_EQ(b.kids[2]->offset().dy, 0);
  EXPECT_EQ(b.flex->size().height, 14);  // 8 above the baseline, 6 below
  EXPECT_EQ(b.flex->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), 8);
  // Under baseline alignment the intrinsic sizes and the dry layout are expected to be zero, not
  // the laid-out size.
  EXPECT_EQ(b.flex->get_max_intrinsic_width(kInfinity), 0);
  EXPECT_EQ(b.flex->get_min_intrinsic_height(300), 0);
  EXPECT_EQ(b.flex->get_dry_layout({0, 300, 0, 100}), (Size{0, 0}));
}

TEST(HtmlFlexTest, IntrinsicsAndVerticalBaseline) {
  // A row's max intrinsic width is the sum 30 + 50 = 80, and its height is the tallest cross size,
  // 10.
  auto row = build({}, {30, 50});
  EXPECT_EQ(row.flex->get_max_intrinsic_width(kInfinity), 80);
  EXPECT_EQ(row.flex->get_min_intrinsic_height(kInfinity), 10);

  auto column = build({.direction = Axis::kVertical}, {30, 50}, {std::nullopt, 7.0});
  EXPECT_EQ(column.flex->get_max_intrinsic_height(kInfinity), 80);
  EXPECT_EQ(column.flex->get_max_intrinsic_width(kInfinity), 10);
  column.flex->layout({0, 100, 0, 300}, true);
  // The first child has no baseline. The second sits at 30 with baseline 7, giving 37.
  EXPECT_EQ(column.flex->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), 37);
}

TEST(HtmlFlexTest, ShrunkColumnChildAndHitTests) {
  Built b{std::make_unique<RenderHtmlFlex>(HtmlFlexConfig{.direction = Axis::kVertical}), {}};
  auto* tall = static_cast<FixedBox*>(b.flex->add(std::make_unique<FixedBox>(Size{50, 300})));
  auto* small = static_cast<FixedBox*>(b.flex->add(std::make_unique<FixedBox>(Size{50, 20})));
  // Children of 300 and 20 in a box 100 tall: the tall one is cut to 80, and the small one follows
  // at 80.
  b.flex->layout({0, 100, 0, 100}, true);
  // The tall child gets what the other leaves: 80 of the 100.
  EXPECT_EQ(tall->size().height, 80);
  EXPECT_EQ(small->offset().dy, 80);
  EXPECT_EQ(b.flex->overflow(), 0);
  ui::HitTestResult low, high;
  // path().front() is the deepest hit, so y = 90 lands on the small child and y = 5 on the tall
  // one.
  ASSERT_TRUE(b.flex->hit_test(low, {10, 90}));
  EXPECT_EQ(low.path().front().target, small);
  ASSERT_TRUE(b.flex->hit_test(high, {10, 5}));
  EXPECT_EQ(high.path().front().target, tall);
}

}  // namespace
}  // namespace velmora::html
