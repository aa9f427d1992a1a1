/*
 * Tests for the layout boxes behind HTML blocks: a CSS sizing box, horizontal margins, a padding
 * fused with an alignment, a loose minimum width and a vertical gap. Each test builds render boxes
 * directly or pumps widgets into a headless test UI. It then lays them out under chosen
 * constraints and checks their size, child placement, dry layout, intrinsic sizes and baseline.
 * Some checks use table-driven expected numbers. Others compare the box with the stock boxes it
 * stands for, such as a padding around an alignment, built from the same children and laid out
 * under the same constraints.
 */
#include <gtest/gtest.h>

#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/horizontal_margin.h"
#include "html/core/widgets/html_log_sink.h"
#include "html/core/widgets/loose_min_width.h"
#include "html/core/widgets/padded_align.h"
#include "html/core/widgets/vertical_gap.h"
#include "layout_boxes.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/shifted_boxes.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {
namespace {

using testing::LogCapture;
using testing::RatioBox;
using testing::ThrowingBox;
using ui::BoxConstraints;
using ui::kInfinity;
using ui::Size;
using ui::testing::FixedBox;
using V = CssSizingValue;

// The sizing box takes ownership of `child`, so callers that read the child afterwards keep its
// raw pointer before moving it in.
std::unique_ptr<RenderCssSizing> sizing(CssSizingValues v, std::unique_ptr<ui::RenderBox> child) {
  auto r = std::make_unique<RenderCssSizing>(v);
  r->set_child(std::move(child));
  return r;
}

// `one` stands for `padded`, a padding around `inner`: it measures and lays out as `padded`
// does, and places its child where `inner` places its own inside the padding.
template <typename One, typename Inner>
void expectLaysOutAsPadded(One& one, ui::RenderBox& padded, Inner& inner,
                           const BoxConstraints& incoming) {
  EXPECT_EQ(one.get_dry_layout(incoming), padded.get_dry_layout(incoming));
  // The extents 0, 25 and infinity cover a zero, a finite and an unbounded cross extent for each
  // intrinsic query.
  for (double extent : {0.0, 25.0, kInfinity}) {
    EXPECT_EQ(one.get_min_intrinsic_width(extent), padded.get_min_intrinsic_width(extent));
    EXPECT_EQ(one.get_max_intrinsic_width(extent), padded.get_max_intrinsic_width(extent));
    EXPECT_EQ(one.get_min_intrinsic_height(extent), padded.get_min_intrinsic_height(extent));
    EXPECT_EQ(one.get_max_intrinsic_height(extent), padded.get_max_intrinsic_height(extent));
  }
  // Both boxes are laid out under the same constraints only after the dry and intrinsic queries,
  // so those queries run before any real layout has happened.
  one.layout(incoming, true);
  padded.layout(incoming, true);
  EXPECT_EQ(one.size(), padded.size());
  EXPECT_EQ(one.child()->size(), inner.child()->size());
  // The single box must place its child where the two-box chain would: the inner box's offset
  // inside the padding plus the child's offset inside the inner box.
  EXPECT_EQ(one.child()->offset(), inner.offset() + inner.child()->offset());
  EXPECT_EQ(one.get_distance_to_baseline(ui::TextBaseline::kAlphabetic),
            padded.get_distance_to_baseline(ui::TextBaseline::kAlphabetic));
}

// Traced cases: 50% of a 300 maximum is 150, which caps the preferred 200. A 400 minimum is cut to
// the 300 available. A percentage height of an unbounded height is ignored, so the child keeps its
// 40. When the minimum height (50) is over the maximum (20), the child ends up 20 high.
TEST(CssSizingTest, ConstraintsTable) {
  struct Case {
    const char* name;
    CssSizingValues values;
    BoxConstraints incoming;
    Size child;  // natural size of a fixed child
    Size expectChild;
  } cases[] = {
      {"preferred width under a percentage limit",
       {.maxWidth = V::percentage(50), .preferredWidth = V::value(200)},
       {0, 300, 0, kInfinity},
       {10, 10},
       {150, 10}},
      {"minimum width cut to the space",
       {.minWidth = V::value(400)},
       {0, 300, 0, kInfinity},
       {10, 10},
       {300, 10}},
      {"percentage height of an unbounded height",
       {.preferredHeight = V::percentage(50)},
       {0, 300, 0, kInfinity},
       {10, 40},
       {10, 40}},
      {"block fills a finite width",
       {.preferredWidth = V::percentage(100)},
       {0, 300, 0, 100},
       {10, 10},
       {300, 10}},
      {"block under an unbounded width keeps the child's",
       {.preferredWidth = V::percentage(100)},
       {0, kInfinity, 0, 100},
       {10, 10},
       {10, 10}},
      {"0% of an unbounded limit is no limit",
       {.maxWidth = V::percentage(0)},
       {0, kInfinity, 0, 100},
       {70, 10},
       {70, 10}},
      {"auto changes nothing",
       {.preferredWidth = V::autoValue(), .preferredAxis = ui::Axis::kHorizontal},
       {0, 300, 0, 100},
       {70, 10},
       {70, 10}},
      {"minimum height over the maximum",
       {.maxHeight = V::value(20), .minHeight = V::value(50)},
       {0, 300, 0, 100},
       {70, 10},
       {70, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = std::make_unique<FixedBox>(c.child);
    FixedBox* raw = child.get();
    auto box = sizing(c.values, std::move(child));
    box->layout(c.incoming, true);
    EXPECT_EQ(raw->size(), c.expectChild);
    // The sizing box's own size is the child's size clamped by the incoming constraints, so a
    // child pushed outside them does not widen the box.
    EXPECT_EQ(box->size(), c.incoming.constrain(c.expectChild));
    // Dry layout must give the same size as the real layout just done, for every case.
    EXPECT_EQ(box->get_dry_layout(c.incoming), box->size());
  }
}

// The preferred 200x100 and the 400x200 child are both 2:1. With 300 available, the preferred size
// fits unchanged. With 120, the width is cut to 120 and the height follows the ratio to 60.
TEST(CssSizingTest, GuessesFromTheAspectRatio) {
  const CssSizingValues image{.preferredHeight = V::value(100),
                              .preferredWidth = V::value(200),
                              .preferredAxis = ui::Axis::kVertical};
  struct Case {
    double maxWidth;
    Size expect;
  } cases[] = {{300, {200, 100}}, {120, {120, 60}}};
  for (const auto& c : cases) {
    auto box = sizing(image, std::make_unique<RatioBox>(Size{400, 200}));
    box->layout({0, c.maxWidth, 0, kInfinity}, true);
    EXPECT_EQ(box->size(), c.expect) << c.maxWidth;
  }

  // A child without a fixed ratio keeps the preferred sizes.
  auto fixed = sizing(image, std::make_unique<FixedBox>(Size{50, 50}));
  // A fixed box offers no ratio to guess from, so the result stays the preferred 200x100 even
  // though the child is 50x50.
  fixed->layout({0, 300, 0, kInfinity}, true);
  EXPECT_EQ(fixed->size(), (Size{200, 100}));

  // A child without area gives an infinite ratio, which must not reach the constraints.
  auto flat = sizing(image, std::make_unique<RatioBox>(Size{40, 0}));
  flat->layout({0, kInfinity, 0, kInfinity}, true);
  // Under unbounded constraints, the 40x0 child is not used to derive a height. The box falls back
  // to its preferred 200x100.
  EXPECT_EQ(flat->size(), (Size{200, 100}));
}

// The throwing child cannot be measured. The box still lays out, takes its preferred 80x30, and
// reports the skip once through its logger.
TEST(CssSizingTest, UnmeasurableChildGetsThePreferredSize) {
  LogCapture logs;
  auto box = sizing({.preferredHeight = V::value(30), .preferredWidth = V::value(80)},
                    std::make_unique<ThrowingBox>(Size{10, 10}));
  box->setLogger(logs.logger("trsk.CssSizing"));
  box->layout({0, 300, 0, kInfinity}, true);
  EXPECT_EQ(box->size(), (Size{80, 30}));
  ASSERT_EQ(logs.lines.size(), 1u);
  // `rfind(..., 0) == 0` checks that the line starts with the message, so any text after the
  // preferred size does not fail the test.
  EXPECT_EQ(logs.lines[0].rfind("trsk.CssSizing: Skipped guessing child size on tight height "
                                "(preferred 80.0x30.0)",
                                0),
            0u)
      << logs.lines[0];
}

// Inside a row the width is unbounded, so 50% has nothing to resolve against. The hint's 200 gives
// it a base: 50% of 200 is 100.
TEST(CssSizingTest, HintLimitsSizingInsideAnUnboundedRow) {
  ui::testing::TestUi t({800, 600});
  auto sized =
      ui::make<CssSizing>({{.preferredWidth = V::percentage(50)}, testing::fixed({10, 10})});
  t.pump(
      ui::make<ui::Align>({ui::Alignment::top_left(),
                           {},
                           {},
                           ui::make<CssSizingHint>({{}, 200.0, ui::row({.children = {sized}})})}));
  auto boxes = ui::testing::find_boxes<FixedBox>(t.ui.render_view());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->size().width, 100);
}

TEST(CssSizingTest, HintChangesOnlyTheBoxesBelowIt) {
  ui::testing::TestUi t({800, 600});
  auto block = [] { return ui::make<CssBlock>({testing::fixed({10, 10})}); };
  // The first block sits under a hint and the second does not, so they show what the hint reaches.
  // The boxes are read back in the order they are found in the tree.
  t.pump(ui::column({.children = {ui::make<CssSizingHint>({200.0, {}, block()}), block()}}));
  auto boxes = ui::testing::find_boxes<RenderCssSizing>(t.ui.render_view());
  ASSERT_EQ(boxes.size(), 2u);
  // Only the hinted block gets the hint's 200 as a maximum height. The sibling outside the hint
  // keeps no maximum height.
  EXPECT_EQ(boxes[0]->values().maxHeight, V::value(200));
  EXPECT_EQ(boxes[1]->values().maxHeight, std::nullopt);
  // The hint adds its limit without replacing the block's own 100% preferred width.
  for (auto* b : boxes) EXPECT_EQ(b->values().preferredWidth, V::percentage(100));
  EXPECT_EQ(CssBlock({}).values(), CssSizingValues{.preferredWidth = V::percentage(100)});
}

TEST(HorizontalMarginTest, Table) {
  // An infinite margin stands for an auto margin in these cases. Example for (10, auto, 300): free
  // space is 300 - 100 = 200, and the child sits at 200 * 10 / 310, about 6.45.
  const double kAuto = kInfinity;
  struct Case {
    double left, right, maxWidth;
    double expectWidth, expectX;
  } cases[] = {
      // A fixed left margin beside an auto right one shares the free space by the weights
      // (left, box width), so the child sits a little left of the written margin.
      {10, 20, 300, 130, 10},        {kAuto, 0, 300, 300, 200},
      {kAuto, kAuto, 300, 300, 100}, {10, kAuto, 300, 300, 200.0 * 10 / 310},
      {kAuto, kAuto, kAuto, 100, 0}, {250, 250, 300, 300, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right) + " " +
                 std::to_string(c.maxWidth));
    auto box = std::make_unique<RenderHorizontalMargin>(c.left, c.right);
    auto child = std::make_unique<FixedBox>(Size{100, 20});
    FixedBox* raw = child.get();
    box->set_child(std::move(child));
    box->layout({0, c.maxWidth, 0, kInfinity}, true);
    EXPECT_EQ(box->size().width, c.expectWidth);
    EXPECT_EQ(raw->offset().dx, c.expectX);
    EXPECT_EQ(box->get_dry_layout({0, c.maxWidth, 0, kInfinity}).width, c.expectWidth);
  }
  // Without a child, only the fixed left margin counts and the auto side adds nothing. The box is
  // 10 wide and 0 high, and its maximum intrinsic width is 10.
  RenderHorizontalMargin empty(10, kInfinity);
  empty.layout({0, 300, 0, kInfinity}, true);
  EXPECT_EQ(empty.size(), (Size{10, 0}));
  EXPECT_EQ(empty.get_max_intrinsic_width(kInfinity), 10);
}

// A sizing box with padding lays out, measures and places its child exactly as a padding
// around the sizing box without it.
TEST(CssSizingTest, PaddingLaysOutAsAPaddingAroundTheSizing) {
  struct Case {
    const char* name;
    CssSizingValues values;
    BoxConstraints incoming;
  } cases[] = {
      {"an indented block",
       {.preferredWidth = V::percentage(100), .padding = {40, 0, 0, 0}},
       {0, 400, 0, kInfinity}},
      {"half the width, tight",
       {.preferredWidth = V::percentage(50), .padding = {3, 5, 7, 9}},
       {300, 300, 80, 80}},
      {"limits under a padding wider than the space",
       {.maxHeight = V::value(30), .minWidth = V::value(20), .padding = {30, 1, 30, 1}},
       {0, 40, 0, 100}},
  };
  // For each case, `one` carries the padding inside its sizing values. The reference is a
  // RenderPadding around an otherwise identical sizing box. The third case's 30 + 30 horizontal
  // padding exceeds the 40 available.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto one = sizing(c.values, std::make_unique<testing::WrapBox>(90, 15));
    CssSizingValues unpadded = c.values;
    // Clearing the padding keeps the reference's inner box from padding a second time.
    unpadded.padding = {};
    auto inner = sizing(unpadded, std::make_unique<testing::WrapBox>(90, 15));
    auto* innerBox = inner.get();
    auto two = std::make_unique<ui::RenderPadding>(c.values.padding);
    two->set_child(std::move(inner));

    expectLaysOutAsPadded(*one, *two, *innerBox, c.incoming);
  }
}

// One box for a padding around an alignment lays out, measures and places its child exactly as
// the two boxes it stands for.
TEST(PaddedAlignTest, LaysOutAsAPaddingAroundAnAlignment) {
  using ui::Alignment;
  struct Case {
    const char* name;
    ui::EdgeInsets padding;
    Alignment alignment;
    std::optional<double> widthFactor, heightFactor;
    BoxConstraints incoming;
  } cases[] = {
      {"a cell's middle under a tight height",
       {5, 3, 5, 3},
       Alignment::center_left(),
       1.0,
       {},
       {0, 200, 60, 60}},
      {"bottom right, loose", {1, 2, 3, 4}, Alignment::bottom_right(), {}, {}, {0, 300, 0, 90}},
      {"unbounded height", {4, 4, 4, 4}, Alignment::top_left(), {}, {}, {0, 120, 0, kInfinity}},
      {"factors on both axes", {2, 0, 2, 0}, Alignment::center(), 1.5, 2.0, {0, 400, 0, 400}},
      {"padding wider than the space",
       {30, 1, 30, 1},
       Alignment::center(),
       1.0,
       {},
       {0, 40, 0, 100}},
  };
  // The fused box is compared with a RenderPadding around a RenderPositionedBox with the same
  // alignment and factors. Each side gets its own 90-wide child wrapping at 15, so neither shares
  // state with the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto one =
        std::make_unique<RenderPaddedAlign>(c.padding, c.alignment, c.widthFactor, c.heightFactor);
    one->set_child(std::make_unique<testing::WrapBox>(90, 15));
    auto aligned =
        std::make_unique<ui::RenderPositionedBox>(c.alignment, c.widthFactor, c.heightFactor);
    aligned->set_child(std::make_unique<testing::WrapBox>(90, 15));
    auto two = std::make_unique<ui::RenderPadding>(c.padding);
    auto* alignedBox = aligned.get();
    two->set_child(std::move(aligned));

    expectLaysOutAsPadded(*one, *two, *alignedBox, c.incoming);
  }
}

// A block's child without a minimum width: laid out, measured and placed as the child of an
// alignment at the start edge under the incoming constraints with no minimum width.
TEST(LooseMinWidthTest, PlacesTheChildAtTheStartEdgeWithoutAMinimumWidth) {
  struct Case {
    const char* name;
    bool rtl;
    BoxConstraints incoming;
  } cases[] = {
      {"a minimum wider than the child", false, {300, 400, 0, kInfinity}},
      {"the same, right to left", true, {300, 400, 0, kInfinity}},
      {"a tight width", true, {200, 200, 0, 500}},
      {"narrower than the child", false, {0, 40, 20, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `rtl` picks the start edge: the reference aligns top right when true and top left otherwise,
    // with both factors 1.0 so the alignment takes the child's size.
    auto one = std::make_unique<RenderLooseMinWidth>(c.rtl);
    one->set_child(std::make_unique<testing::WrapBox>(90, 15));
    BoxConstraints loose = c.incoming;
    // The reference is the incoming constraints with only the minimum width dropped. With a 300
    // minimum, the 90-wide child is not stretched and the alignment places it at the start edge.
    loose.min_width = 0;
    auto limited = std::make_unique<ui::RenderConstrainedBox>(loose);
    limited->set_child(std::make_unique<testing::WrapBox>(90, 15));
    auto* limitedBox = limited.get();
    auto two = std::make_unique<ui::RenderPositionedBox>(
        c.rtl ? ui::Alignment::top_right() : ui::Alignment::top_left(), 1.0, 1.0);
    two->set_child(std::move(limited));

    EXPECT_EQ(one->get_dry_layout(c.incoming), two->get_dry_layout(c.incoming));
    one->layout(c.incoming, true);
    two->layout(c.incoming, true);
    EXPECT_EQ(one->size(), two->size());
    EXPECT_EQ(one->child()->size(), limitedBox->child()->size());
    // The child must land where the constrained box lands inside the alignment, which is the start
    // edge after dropping the minimum.
    EXPECT_EQ(one->child()->offset(), limitedBox->offset());
    // Its intrinsic sizes are the child's, whatever it was laid out under last.
    testing::WrapBox alone(90, 15);
    // Intrinsic sizes are compared with a standalone box after the layouts above. This shows that
    // the constraints of the last layout do not leak into measurement.
    for (double extent : {0.0, 50.0, kInfinity}) {
      EXPECT_EQ(one->get_min_intrinsic_width(extent), alone.get_min_intrinsic_width(extent));
      EXPECT_EQ(one->get_max_intrinsic_width(extent), alone.get_max_intrinsic_width(extent));
      EXPECT_EQ(one->get_max_intrinsic_height(extent), alone.get_max_intrinsic_height(extent));
    }
  }
}

// A 12-high gap must match a box tightened to height 12 with free width. Traced: a 120 minimum
// width makes it 120 wide, a 5 maximum height cuts it to 5, and a 30 minimum height raises it to
// 30.
TEST(VerticalGapTest, LaysOutAsASizedBoxOfItsHeight) {
  const BoxConstraints cases[] = {
      {0, 400, 0, kInfinity}, {120, 400, 0, kInfinity}, {0, 400, 0, 5}, {0, kInfinity, 30, 40}};
  for (const BoxConstraints& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min_width << ".." << c.max_width << " x " << c.min_height
                                      << ".." << c.max_height);
    RenderVerticalGap gap(12);
    ui::RenderConstrainedBox sized(BoxConstraints::tight_for(std::nullopt, 12.0));
    EXPECT_EQ(gap.get_dry_layout(c), sized.get_dry_layout(c));
    gap.layout(c, true);
    sized.layout(c, true);
    EXPECT_EQ(gap.size(), sized.size());
    for (double extent : {0.0, 50.0, kInfinity}) {
      EXPECT_EQ(gap.get_min_intrinsic_width(extent), sized.get_min_intrinsic_width(extent));
      EXPECT_EQ(gap.get_max_intrinsic_width(extent), sized.get_max_intrinsic_width(extent));
      EXPECT_EQ(gap.get_min_intrinsic_height(extent), sized.get_min_intrinsic_height(extent));
      EXPECT_EQ(gap.get_max_intrinsic_height(extent), sized.get_max_intrinsic_height(extent));
    }
    // The gap has no baseline of its own, so a parent that looks for a first baseline gets none
    // from it.
    EXPECT_EQ(gap.get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic), std::nullopt);
  }
}

}  // namespace
}  // namespace velmora::html
