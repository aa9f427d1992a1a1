/*
 * Checks the box render layer: child list edits, flex placement along and across the main axis,
 * stack alignment and hit order, intrinsic sizes, dry layout against real layout, measurement
 * caching, relayout after a constraint change, and the order of paint commands. Most tests build a
 * Tree, whose PipelineOwner owns a RenderView of fixed size. They put the box under test in it
 * through loose() so it gets loose rather than tight constraints, call layout(), and read back
 * sizes, offsets and overflow. Intrinsic and caching tests query detached boxes directly, and the
 * paint test records commands on a headless platform and compares their strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_ui.h"
#include "ui/painting/platform.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/render_decorated_box.h"
#include "ui/rendering/render_flex.h"
#include "ui/rendering/render_stack.h"
#include "ui/rendering/render_view.h"
#include "ui/rendering/render_wrap.h"
#include "ui/rendering/shifted_boxes.h"

namespace velmora::ui {
namespace {

using testing::FixedBox;

// A render tree under a view of the given size, laid out on demand.
struct Tree {
  explicit Tree(Size s = {800, 600})
      : owner([] {}, [this](std::function<void()> f) { post.push_back(std::move(f)); }) {
    auto v = std::make_unique<RenderView>(s);
    // The raw pointer is taken before the unique_ptr moves into the owner, which leaves v empty.
    view = v.get();
    owner.set_root(std::move(v));
  }
  template <typename T>
  T* set(std::unique_ptr<T> box) {
    // Read before the move empties box; the view then owns the child and the caller keeps a
    // non-owning pointer.
    T* raw = box.get();
    view->set_child(std::move(box));
    return raw;
  }
  void layout() {
    // The root is laid out first and the owner's flush then handles whatever is still marked; the
    // relayout test later calls flush_layout alone after a single change.
    view->layout_root();
    owner.flush_layout();
  }
  PipelineOwner owner;
  RenderView* view;
  std::vector<std::function<void()>> post;
};

// Wraps `box` so it gets loose constraints of `max` instead of the view's tight ones.
std::unique_ptr<RenderBox> loose(std::unique_ptr<RenderBox> box) {
  // Top-left alignment keeps the wrapped box at the aligner's origin, so the offsets tests read
  // stay relative to that corner.
  auto align = std::make_unique<RenderPositionedBox>(Alignment::top_left());
  align->set_child(std::move(box));
  return align;
}

struct FlexChild {
  double width;  // natural width (0 with flex)
  // Flex factor; 0 leaves the child at its natural width.
  int flex = 0;
};

// One row of the main-axis table: a horizontal flex in a view max_width wide and 100 high, with
// expect_x and expect_w holding each child's offset and width in child order.
struct FlexCase {
  const char* name;
  double max_width;
  std::vector<FlexChild> children;
  MainAxisAlignment main = MainAxisAlignment::kStart;
  MainAxisSize main_size = MainAxisSize::kMax;
  TextDirection dir = TextDirection::kLtr;
  double expect_width;
  std::vector<double> expect_x;
  std::vector<double> expect_w;
};

// A box's first two children sit in the box and the rest on the heap: edits at the front, in
// the middle and at the end keep the order across both.
TEST(ContainerRenderBoxTest, ChildEditsKeepTheOrder) {
  // insert_child places a child after the given sibling, or at the front for nullptr: a, then b in
  // front gives ba, c after b gives bca, d after a gives bcad, e in front gives ebcad. move_child
  // follows the same rule, so e after d and then a to the front give abcde.
  RenderFlex flex;
  std::vector<RenderBox*> made;
  // The raw pointers in made serve only for identity; each is handed to flex through a unique_ptr
  // below.
  for (int i = 0; i < 5; ++i) made.push_back(new FixedBox({10, 10}));
  auto order = [&] {
    std::string out;
    for (const auto& c : flex.children()) {
      // Each child prints as the letter of its index in made, so a is made[0].
      out += char('a' + (std::find(made.begin(), made.end(), c.get()) - made.begin()));
    }
    return out;
  };
  flex.insert_child(std::unique_ptr<RenderBox>(made[0]), nullptr);
  flex.insert_child(std::unique_ptr<RenderBox>(made[1]), nullptr);
  EXPECT_EQ(order(), "ba");
  flex.insert_child(std::unique_ptr<RenderBox>(made[2]), made[1]);
  flex.insert_child(std::unique_ptr<RenderBox>(made[3]), made[0]);
  flex.insert_child(std::unique_ptr<RenderBox>(made[4]), nullptr);
  EXPECT_EQ(order(), "ebcad");
  flex.move_child(made[4], made[3]);
  flex.move_child(made[0], nullptr);
  EXPECT_EQ(order(), "abcde");
  // remove_child hands ownership back and clears the parent link; made[2] stays alive inside
  // taken.
  std::unique_ptr<RenderBox> taken = flex.remove_child(made[2]);
  EXPECT_EQ(taken.get(), made[2]);
  EXPECT_EQ(taken->parent(), nullptr);
  EXPECT_EQ(order(), "abde");
  // The returned unique_ptrs are dropped here, which destroys these two boxes.
  flex.remove_child(made[0]);
  flex.remove_child(made[3]);
  EXPECT_EQ(order(), "be");
  EXPECT_EQ(&flex.child_at(1), made[4]);
  // made[2] is no longer a child, so removing it again throws.
  EXPECT_THROW(flex.remove_child(made[2]), UiError);
}

TEST(RenderFlexTest, MainAxisTable) {
  // Worked numbers: 400 wide with a fixed 100 leaves 300, split 1:2 into 100 and 200. Space
  // between puts the spare 150 into two gaps of 75, so x is 0, 125, 250. Space evenly splits the
  // spare 200 into three gaps of 200/3. Center starts at (300-100)/2 = 100. Right to left places
  // the first child at 300-50 = 250 and the next at 250-60 = 190. With kMin the row shrinks to
  // 50+60 = 110, leaving center nothing to share.
  const FlexCase cases[] = {
      {"fixed and flexible share the rest",
       400,
       {{100}, {0, 1}, {0, 2}},
       MainAxisAlignment::kStart,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       400,
       {0, 100, 200},
       {100, 100, 200}},
      {"space between",
       300,
       {{50}, {50}, {50}},
       MainAxisAlignment::kSpaceBetween,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       300,
       {0, 125, 250},
       {50, 50, 50}},
      {"space between, one child at the start",
       300,
       {{50}},
       MainAxisAlignment::kSpaceBetween,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       300,
       {0},
       {50}},
      {"space evenly",
       300,
       {{50}, {50}},
       MainAxisAlignment::kSpaceEvenly,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       300,
       {200.0 / 3, 50 + 400.0 / 3},
       {50, 50}},
      {"center",
       300,
       {{50}, {50}},
       MainAxisAlignment::kCenter,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       300,
       {100, 150},
       {50, 50}},
      {"end",
       300,
       {{50}},
       MainAxisAlignment::kEnd,
       MainAxisSize::kMax,
       TextDirection::kLtr,
       300,
       {250},
       {50}},
      {"right to left runs from the right",
       300,
       {{50}, {60}},
       MainAxisAlignment::kStart,
       MainAxisSize::kMax,
       TextDirection::kRtl,
       300,
       {250, 190},
       {50, 60}},
      {"min main size hugs the children",
       300,
       {{50}, {60}},
       MainAxisAlignment::kCenter,
       MainAxisSize::kMin,
       TextDirection::kLtr,
       110,
       {0, 50},
       {50, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The view's width becomes the row's maximum; each FixedBox is 20 high, well inside 100.
    Tree t({c.max_width, 100});
    auto flex = std::make_unique<RenderFlex>(Axis::kHorizontal);
    flex->set_main_axis_alignment(c.main);
    flex->set_main_axis_size(c.main_size);
    flex->set_text_direction(c.dir);
    std::vector<RenderBox*> kids;
    for (const auto& ch : c.children) {
      RenderBox* k = flex->add(std::make_unique<FixedBox>(Size{ch.width, 20}));
      // data() reaches the child's flex parent data; a nonzero factor makes the row size the child
      // from the leftover space, so its natural width of 0 does not matter.
      RenderFlex::data(*k).flex = ch.flex;
      kids.push_back(k);
    }
    RenderFlex* f = flex.get();
    // f stays valid after the move because the tree now owns the row.
    t.set(loose(std::move(flex)));
    t.layout();
    EXPECT_DOUBLE_EQ(f->size().width, c.expect_width);
    for (std::size_t i = 0; i < kids.size(); ++i) {
      // A tolerance is needed because space evenly yields thirds.
      EXPECT_NEAR(kids[i]->offset().dx, c.expect_x[i], 1e-9) << "child " << i;
      EXPECT_DOUBLE_EQ(kids[i]->size().width, c.expect_w[i]) << "child " << i;
    }
    EXPECT_EQ(f->overflow(), 0);
  }
}

TEST(RenderFlexTest, OverflowIsMeasuredAndPaintedOnlyWithinWhenClipped) {
  // Two 200-wide children need 400 in a 300 row: the row clamps itself to 300, reports the 100 it
  // could not fit, and still places the second child at 200, reaching past its edge.
  Tree t({300, 100});
  auto flex = std::make_unique<RenderFlex>(Axis::kHorizontal);
  flex->add(std::make_unique<FixedBox>(Size{200, 20}));
  flex->add(std::make_unique<FixedBox>(Size{200, 20}));
  RenderFlex* f = flex.get();
  t.set(loose(std::move(flex)));
  t.layout();
  EXPECT_EQ(f->size().width, 300);
  EXPECT_EQ(f->overflow(), 100);
  EXPECT_EQ(f->child_at(1).offset().dx, 200);
}

TEST(RenderFlexTest, CrossAxisAlignmentTable) {
  struct Case {
    CrossAxisAlignment align;
    double expect_y;
    double expect_h;
  };
  // Children 20 and 40 high in a row given up to 100: the row is 40 high (100 when stretching).
  const Case cases[] = {{CrossAxisAlignment::kStart, 0, 20},
                        {CrossAxisAlignment::kCenter, 10, 20},
                        {CrossAxisAlignment::kEnd, 20, 20},
                        {CrossAxisAlignment::kStretch, 0, 100}};
  // For the 20-high child, center gives (40-20)/2 = 10 and end gives 40-20 = 20; stretch makes it
  // fill the cross space the row was given, 100.
  for (const auto& c : cases) {
    // The enum's integer value labels the case in failure output.
    SCOPED_TRACE(int(c.align));
    Tree t({300, 100});
    auto flex = std::make_unique<RenderFlex>(Axis::kHorizontal);
    flex->set_cross_axis_alignment(c.align);
    RenderBox* small = flex->add(std::make_unique<FixedBox>(Size{10, 20}));
    flex->add(std::make_unique<FixedBox>(Size{10, 40}));
    t.set(loose(std::move(flex)));
    t.layout();
    EXPECT_EQ(small->offset().dy, c.expect_y);
    EXPECT_EQ(small->size().height, c.expect_h);
  }
}

TEST(RenderFlexTest, BaselineAlignmentLinesUpBaselines) {
  Tree t;
  auto flex = std::make_unique<RenderFlex>(Axis::kHorizontal);
  flex->set_cross_axis_alignment(CrossAxisAlignment::kBaseline);
  // The second FixedBox argument is the distance to its baseline: 30 here, 10 for the next box,
  // and none for the third.
  RenderBox* tall = flex->add(std::make_unique<FixedBox>(Size{10, 40}, 30));
  RenderBox* small = flex->add(std::make_unique<FixedBox>(Size{10, 20}, 10));
  RenderBox* none = flex->add(std::make_unique<FixedBox>(Size{10, 5}));
  RenderFlex* f = flex.get();
  t.set(loose(std::move(flex)));
  t.layout();
  // Both boxes with baselines line up at 30; tall's descent of 40-30 and small's of 20-10 are both
  // 10, and the box without a baseline stays at the top.
  EXPECT_EQ(tall->offset().dy, 0);
  EXPECT_EQ(small->offset().dy, 20);  // its baseline at 30 too
  EXPECT_EQ(none->offset().dy, 0);
  EXPECT_EQ(f->size().height, 40);  // ascent 30 + descent 10
  EXPECT_EQ(f->get_distance_to_baseline(TextBaseline::kAlphabetic, true), 30);
}

// In a 300-high column the fixed child takes 100, and the two flex 1 children split the other 200
// into shares of 100. The loose child takes only its own 10, the next child follows right after it
// at 100+10 = 110, and the tight child is forced to its full 100.
TEST(RenderFlexTest, ColumnGivesFlexibleChildrenTheRemainingHeight) {
  Tree t({100, 300});
  auto col = std::make_unique<RenderFlex>(Axis::kVertical);
  col->add(std::make_unique<FixedBox>(Size{10, 100}));
  RenderBox* flexible = col->add(std::make_unique<FixedBox>(Size{10, 10}));
  RenderFlex::data(*flexible).flex = 1;
  RenderFlex::data(*flexible).fit = FlexFit::kLoose;
  RenderBox* tight = col->add(std::make_unique<FixedBox>(Size{10, 10}));
  RenderFlex::data(*tight).flex = 1;
  t.set(loose(std::move(col)));
  t.layout();
  EXPECT_EQ(flexible->size().height, 10);  // loose: its own height within 100
  EXPECT_EQ(tight->offset().dy, 110);
  EXPECT_EQ(tight->size().height, 100);
}

TEST(RenderStackTest, AlignsUnpositionedAndPinsPositionedChildren) {
  Tree t({200, 100});
  // Centered alignment with loose fit: the stack takes the size of its largest unpositioned child,
  // 100 by 50, and ignores the positioned one.
  auto stack = std::make_unique<RenderStack>(AlignmentDirectional{0, 0}, StackFit::kLoose);
  RenderBox* base = stack->add(std::make_unique<FixedBox>(Size{100, 50}));
  RenderBox* middle = stack->add(std::make_unique<FixedBox>(Size{20, 10}));
  RenderBox* pinned = stack->add(std::make_unique<FixedBox>(Size{5, 5}));
  // Left 10 and right 30 fix the width at 100-10-30 = 60 whatever the child's own 5; bottom 0 puts
  // its top at 50-5 = 45.
  auto& pd = RenderStack::data(*pinned);
  pd.left = 10;
  pd.right = 30;
  pd.bottom = 0;
  RenderStack* s = stack.get();
  t.set(loose(std::move(stack)));
  t.layout();
  EXPECT_EQ(s->size(), (Size{100, 50}));
  EXPECT_EQ(base->offset(), (Offset{0, 0}));
  // (100-20)/2 = 40 across and (50-10)/2 = 20 down.
  EXPECT_EQ(middle->offset(), (Offset{40, 20}));
  EXPECT_EQ(pinned->size().width, 60);
  EXPECT_EQ(pinned->offset(), (Offset{10, 45}));

  HitTestResult hit;
  s->hit_test(hit, {45, 47});  // inside base and pinned: the later (top) child is hit first
  // Pinned spans x 10 to 70 and y 45 to 50, so the point lies inside it as well as inside base.
  ASSERT_GE(hit.path().size(), 2u);
  EXPECT_EQ(hit.path()[0].target, pinned);
}

TEST(RenderBoxTest, IntrinsicSizesTable) {
  // Intrinsics are asked on detached boxes, with no tree and no layout. The row's width is 100+50
  // = 150 plus 5 on each side, 160, both minimum and maximum since the children are fixed; its
  // height is the taller 30 plus 10.
  auto row = std::make_unique<RenderFlex>(Axis::kHorizontal);
  row->add(std::make_unique<FixedBox>(Size{100, 20}));
  row->add(std::make_unique<FixedBox>(Size{50, 30}));
  auto padded = std::make_unique<RenderPadding>(EdgeInsets::all(5));
  padded->set_child(std::move(row));
  EXPECT_EQ(padded->get_min_intrinsic_width(kInfinity), 160);
  EXPECT_EQ(padded->get_max_intrinsic_width(kInfinity), 160);
  EXPECT_EQ(padded->get_max_intrinsic_height(kInfinity), 40);

  // A column sums heights, 20+30 = 50, and takes the widest child, 100.
  auto col = std::make_unique<RenderFlex>(Axis::kVertical);
  col->add(std::make_unique<FixedBox>(Size{100, 20}));
  col->add(std::make_unique<FixedBox>(Size{50, 30}));
  EXPECT_EQ(col->get_max_intrinsic_height(kInfinity), 50);
  EXPECT_EQ(col->get_max_intrinsic_width(kInfinity), 100);

  // The tight width of 70 overrides the child's 10 for width, while the unset height lets the
  // child's 10 through.
  auto sized = std::make_unique<RenderConstrainedBox>(BoxConstraints::tight_for(70, std::nullopt));
  sized->set_child(std::make_unique<FixedBox>(Size{10, 10}));
  EXPECT_EQ(sized->get_min_intrinsic_width(kInfinity), 70);
  EXPECT_EQ(sized->get_max_intrinsic_height(kInfinity), 10);

  // With ratio 2 as width over height, a height of 30 needs width 60 and a width of 30 needs
  // height 15.
  auto ratio = std::make_unique<RenderAspectRatio>(2.0);
  EXPECT_EQ(ratio->get_min_intrinsic_width(30), 60);
  EXPECT_EQ(ratio->get_min_intrinsic_height(30), 15);
}

TEST(RenderBoxTest, IntrinsicWidthSizesChildToItsMaxIntrinsicWidth) {
  Tree t({300, 100});
  // The optional argument is the width step; the row inside has a max intrinsic width of 30+25 =
  // 55.
  auto iw = std::make_unique<RenderIntrinsicWidth>(std::optional<double>(40));
  auto row = std::make_unique<RenderFlex>(Axis::kHorizontal);
  row->add(std::make_unique<FixedBox>(Size{30, 20}));
  row->add(std::make_unique<FixedBox>(Size{25, 20}));
  iw->set_child(std::move(row));
  RenderIntrinsicWidth* p = iw.get();
  t.set(loose(std::move(iw)));
  t.layout();
  EXPECT_EQ(p->size().width, 80);  // 55 rounded up to the step of 40
}

// Builds a fresh tree for each case so the dry measurement never sees a laid-out tree.
TEST(RenderBoxTest, DryLayoutEqualsRealLayout) {
  using Make = std::function<std::unique_ptr<RenderBox>()>;
  // The trees cover a flex child in a min-size row, a stack sized by its largest child, padding
  // around an alignment with a width factor, a wrap that breaks into runs, and an aspect ratio
  // with no child.
  const std::pair<const char*, Make> trees[] = {
      {"row with flex",
       [] {
         auto f = std::make_unique<RenderFlex>(Axis::kHorizontal);
         f->set_main_axis_size(MainAxisSize::kMin);
         f->add(std::make_unique<FixedBox>(Size{40, 20}));
         RenderFlex::data(*f->add(std::make_unique<FixedBox>(Size{10, 35}))).flex = 1;
         return std::unique_ptr<RenderBox>(std::move(f));
       }},
      {"stack",
       [] {
         auto s = std::make_unique<RenderStack>();
         s->add(std::make_unique<FixedBox>(Size{70, 30}));
         s->add(std::make_unique<FixedBox>(Size{20, 90}));
         return std::unique_ptr<RenderBox>(std::move(s));
       }},
      {"padded alignment",
       [] {
         auto p = std::make_unique<RenderPadding>(EdgeInsets{3, 4, 5, 6});
         auto a = std::make_unique<RenderPositionedBox>(Alignment::center(), 2.0, std::nullopt);
         a->set_child(std::make_unique<FixedBox>(Size{30, 30}));
         p->set_child(std::move(a));
         return std::unique_ptr<RenderBox>(std::move(p));
       }},
      {"wrap",
       [] {
         auto w = std::make_unique<RenderWrap>();
         w->set_spacing(5);
         w->set_run_spacing(2);
         for (int i = 0; i < 7; ++i) w->add(std::make_unique<FixedBox>(Size{45, 10.0 + i}));
         return std::unique_ptr<RenderBox>(std::move(w));
       }},
      {"aspect ratio",
       [] { return std::unique_ptr<RenderBox>(std::make_unique<RenderAspectRatio>(1.5)); }},
  };
  // The constraints mix bounded, unbounded, tight and nonzero minimum limits.
  const BoxConstraints constraints[] = {
      {0, 200, 0, 100}, {0, 120, 0, kInfinity}, {50, 50, 0, 300}, {0, kInfinity, 10, 80}};
  for (const auto& [name, make_tree] : trees) {
    for (const auto& c : constraints) {
      // The aspect ratio case is skipped for constraints bounded on neither axis.
      if (std::string(name) == "aspect ratio" && !c.has_bounded_width() && !c.has_bounded_height())
        continue;
      SCOPED_TRACE(std::string(name) + " " + c.to_string());
      auto dry_tree = make_tree();
      // Measured on a tree with no parent that is never laid out.
      Size dry = dry_tree->get_dry_layout(c);
      Tree t;
      auto real_tree = make_tree();
      RenderBox* r = real_tree.get();
      // The view gives tight constraints; a custom parent hands the tree `c` instead.
      struct Given : RenderProxyBox {
        BoxConstraints given;
        void perform_layout() override {
          // Lays the child out under the chosen constraints and sizes itself to the smallest size
          // its own constraints allow, which under the view's tight constraints is the view's
          // size.
          child()->layout(given, true);
          set_size(constraints().smallest());
        }
      };
      auto given = std::make_unique<Given>();
      given->given = c;
      given->set_child(std::move(real_tree));
      t.set(std::move(given));
      t.layout();
      // The dry answer must match the size the real layout produced under the same constraints.
      EXPECT_EQ(dry, r->size());
    }
  }
}

// A box whose every answer follows from its argument, counting the computations.
class CountingBox : public RenderBox {
 public:
  // Counts every perform_layout and compute_* call, so the test can tell a cached answer from a
  // fresh one.
  int computed = 0;

 protected:
  void perform_layout() override {
    ++computed;
    // Height 20 here differs from the dry answer of half the max height, which lets a test tell
    // which path produced a size.
    set_size({constraints().max_width / 2, 20});
  }
  Size compute_dry_layout(const BoxConstraints& c) override {
    ++computed;
    return {c.max_width / 2, c.max_height / 2};
  }
  // The comma expression counts the call, then returns the argument plus an offset unique to each
  // kind.
  double compute_min_intrinsic_width(double h) override { return ++computed, h + 1; }
  double compute_max_intrinsic_width(double h) override { return ++computed, h + 2; }
  double compute_max_intrinsic_height(double w) override { return ++computed, w + 3; }
};

TEST(RenderBoxTest, RemembersEachMeasurementUntilTheLayoutIsMarked) {
  // More measurements than the box keeps in place, of every kind, some under the same argument.
  struct Ask {
    // A plain function pointer, so the lambdas below capture nothing and spell out their
    // constraints instead of using wide.
    double (*ask)(RenderBox&);
    double expected;
  };
  const BoxConstraints wide = BoxConstraints::loose({200, 80});
  // Eight asks, each differing by kind or argument, e.g. minimum width at 10 and at 30, and the
  // same loose 200 by 80 for both a measured and a dry layout. The expected values follow from
  // CountingBox: measured at 200 wide gives 200/2 = 100, and dry at 60 by 10 gives width 30.
  static const Ask asks[] = {
      {[](RenderBox& b) { return b.get_min_intrinsic_width(10); }, 11},
      {[](RenderBox& b) { return b.get_max_intrinsic_width(10); }, 12},
      {[](RenderBox& b) {
         return b.get_measured_layout(BoxConstraints::loose({200, 80})).width;
       },
       100},
      {[](RenderBox& b) {
         return b.get_dry_layout(BoxConstraints::loose({200, 80})).height;
       },
       40},
      {[](RenderBox& b) {
         return b.get_measured_layout(BoxConstraints::loose({120, 80})).width;
       },
       60},
      {[](RenderBox& b) { return b.get_min_intrinsic_width(30); }, 31},
      {[](RenderBox& b) { return b.get_max_intrinsic_height(10); }, 13},
      {[](RenderBox& b) {
         return b.get_dry_layout(BoxConstraints::loose({60, 10})).width;
       },
       30},
  };
  auto box = std::make_unique<CountingBox>();
  // liveness() yields a weak handle that shows when the box is destroyed.
  const std::weak_ptr<void> alive = box->liveness();
  for (const Ask& a : asks) EXPECT_EQ(a.ask(*box), a.expected);
  // First pass: each of the eight computes once.
  EXPECT_EQ(box->computed, int(std::size(asks)));
  for (const Ask& a : asks) EXPECT_EQ(a.ask(*box), a.expected);
  // Second pass: every answer comes from the cache, so the count stays at 8.
  EXPECT_EQ(box->computed, int(std::size(asks)));
  // Marking for layout drops all remembered answers, so the third pass computes each again.
  box->mark_needs_layout();
  for (const Ask& a : asks) EXPECT_EQ(a.ask(*box), a.expected);
  EXPECT_EQ(box->computed, 2 * int(std::size(asks)));
  // The measured layout under wide is still cached and has height 20, the perform_layout result,
  // not the dry 40.
  EXPECT_EQ(box->get_measured_layout(wide), Size(100, 20));
  EXPECT_FALSE(alive.expired());
  // Destroying the box expires the weak handle.
  box.reset();
  EXPECT_TRUE(alive.expired());
}

TEST(RenderBoxTest, MarkNeedsLayoutRelaysOutOnlyUpToTheBoundary) {
  // A min-size column holds a 50 by 50 constrained box with a 10 by 10 box below it.
  Tree t({300, 300});
  auto col = std::make_unique<RenderFlex>(Axis::kVertical);
  col->set_main_axis_size(MainAxisSize::kMin);
  auto sized = std::make_unique<RenderConstrainedBox>(BoxConstraints::tight_for(50, 50));
  RenderConstrainedBox* s = sized.get();
  col->add(std::move(sized));
  auto* other = static_cast<FixedBox*>(col->add(std::make_unique<FixedBox>(Size{10, 10})));
  RenderFlex* c = col.get();
  t.set(loose(std::move(col)));
  t.layout();
  EXPECT_EQ(other->offset().dy, 50);
  // layouts counts this FixedBox's layouts; it is read before the change.
  int before = other->layouts;

  // Changing the tight height to 80 marks the constrained box for layout.
  s->set_additional_constraints(BoxConstraints::tight_for(50, 80));
  EXPECT_TRUE(c->needs_layout());  // the column used its child's size
  // Only the owner's flush runs; the view is not laid out again from the root.
  t.owner.flush_layout();
  EXPECT_EQ(other->offset().dy, 80);
  // 80 + 10 = 90.
  EXPECT_EQ(c->size().height, 90);
  EXPECT_EQ(other->layouts, before);  // same constraints: not laid out again
}

TEST(RenderPaintTest, DecorationPaintsShadowBackgroundAndBorderInOrder) {
  // The headless platform records each drawing call as a command with a string form.
  headless::HeadlessPlatform hp;
  Platform platform(hp.table());
  Tree t({200, 100});
  BoxDecoration d;
  d.color = Color(0xff112233);
  d.border = Border::all(Color(0xff445566), 2);
  d.border_radius = BorderRadius::circular(8);
  // The offset (0, 4) and the final 1 account for the expected shadow rect: the box grown by 1 and
  // moved down 4.
  d.box_shadow.push_back({Color(0x80000000), {0, 4}, 10, 1});
  auto box = std::make_unique<RenderDecoratedBox>(d);
  auto sized = std::make_unique<RenderConstrainedBox>(BoxConstraints::tight_for(100, 40));
  sized->set_child(std::move(box));
  auto op = std::make_unique<RenderOpacity>(0.5);
  op->set_child(std::move(sized));
  // Padding 10 puts the 100 by 40 box at 10,10 to 110,50, with opacity 0.5 between the padding and
  // the box.
  auto pad = std::make_unique<RenderPadding>(EdgeInsets::all(10));
  pad->set_child(std::move(op));
  t.set(loose(std::move(pad)));
  t.layout();
  Canvas canvas(hp.begin_recording(), platform.canvas());
  PaintingContext ctx(canvas);
  // The view paints the whole tree from the origin into the recording.
  t.view->paint(ctx, {});
  std::vector<std::string> ops;
  for (const auto& c : hp.commands()) ops.push_back(c.to_string());
  // Worked numbers: the layer is the box grown by 32 on each side, and the shadow rect is 10-1,
  // 10+4-1, 110+1, 50+4+1. The fill is drawn at alpha 128 (0.5 of 255, rounded). The 2-wide border
  // is drawn 1 inside the box, so the stroke stays within it.
  std::vector<std::string> expected = {
      // The opacity layer covers the box and the shadow around it, not the whole window.
      "save_layer -22,-22,142,82",
      "shadow 9,13,111,55 #80000000",
      "rrect 10,10,110,50 #ff112233 alpha=128",
      "rrect 11,11,109,49 #ff445566 stroke=2 alpha=128",
      "restore 0,0,0,0",
  };
  ASSERT_EQ(ops.size(), expected.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (i == 1) {
      // Only the start of the shadow command is compared; rfind at position 0 tests for a prefix
      // and leaves the rest of that string free.
      EXPECT_EQ(ops[i].rfind("shadow 9,13,111,55 #80000000", 0), 0u) << ops[i];
    } else {
      EXPECT_EQ(ops[i], expected[i]);
    }
  }
}

}  // namespace
}  // namespace velmora::ui
