/*
 * Drives a horizontal ReorderableList through TestUi with pointer events and checks what
 * on_reorder reports. A parameterised table presses an item, optionally waits for the long press,
 * drags to a target and releases. It then checks the logged from->to indices, that the
 * proxy_decorator's "lifted" copy was painted mid-drag exactly when a reorder followed, and that
 * the copy is gone after the drop. A second test builds drag handles inside each item and drags in
 * many small steps, drawing a frame between each.
 */
#include <gtest/gtest.h>

#include "test_ui.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

// One drag: whether the list waits for a long press, the start and end x, how long the press is
// held before moving, and the expected log.
struct ReorderCase {
  const char* name;
  bool long_press;
  double from_x, to_x;
  int hold_ms;
  std::string expected;
};

class ReorderTable : public ::testing::TestWithParam<ReorderCase> {};

// Items A B C D, 100 wide each, in a row at the top left.
TEST_P(ReorderTable, ReportsOldAndNewIndex) {
  const ReorderCase& c = GetParam();
  TestUi t;
  std::string log;
  const char* names[] = {"A", "B", "C", "D"};
  // Items are keyed by name so they keep their identity as they move.
  t.pump(make<Navigator>({.home = [&](BuildContext&) {
    return make<Align>(
        {.alignment = Alignment::top_left(),
         .child = make<ReorderableList>(
             {.axis = Axis::kHorizontal,
              .item_count = 4,
              .item_builder =
                  [&](BuildContext&, int i) {
                    return make<SizedBox>({100, 50, text(names[i]), Key::value(names[i])});
                  },
              .on_reorder =
                  [&](int from, int to) {
                    log += std::to_string(from) + "->" + std::to_string(to);
                  },
              .proxy_decorator =
                  [](WidgetPtr child, int) {
                    // The decorator ignores the dragged child and shows a fixed box whose text
                    // marks that a lift happened.
                    return make<SizedBox>({100, 50, text("lifted")});
                  },
              .long_press = c.long_press})});
  }}));
  // Item i spans x 100i to 100(i+1), so x 50 presses A and x 350 presses D; dropping A at 300
  // reports 0->3. Holding only 100 ms before moving leaves the long press unmet, so nothing lifts
  // or reorders.
  t.pointer(PointerPhase::kDown, {c.from_x, 25}, 1);
  t.wait_us(c.hold_ms * 1000);
  t.pointer(PointerPhase::kMove, {c.from_x + (c.to_x > c.from_x ? 5 : -5), 25}, 1);
  t.pointer(PointerPhase::kMove, {c.to_x, 25}, 1);
  t.frame();
  // Read after a frame while the pointer is still down, so a lifted copy would be painted by now.
  bool lifted = t.platform.painted_text().find("lifted") != std::string::npos;
  t.pointer(PointerPhase::kUp, {c.to_x, 25});
  t.frame();
  EXPECT_EQ(log, c.expected);
  EXPECT_EQ(lifted, !c.expected.empty());
  // After the drop and a frame, no lifted copy remains.
  EXPECT_EQ(t.platform.painted_text().find("lifted"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReorderTable,
    ::testing::Values(ReorderCase{"first_behind_third", true, 50, 300, 600, "0->3"},
                      ReorderCase{"third_to_front", true, 250, 20, 600, "2->0"},
                      ReorderCase{"last_to_second", true, 350, 120, 600, "3->1"},
                      ReorderCase{"immediate_handle", false, 50, 300, 0, "0->3"},
                      ReorderCase{"moving_before_the_long_press_does_not_lift", true, 50, 300, 100,
                                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Items that carry their own handle inside them, lifted without a decorator: the drag survives
// the frames in between, and the lifted copy (with its handle) builds outside the list.
TEST(ReorderableList, AHandleInsideTheItemKeepsItsDragAcrossFrames) {
  TestUi t;
  std::string log;
  const char* names[] = {"A", "B", "C", "D"};
  t.pump(make<Navigator>({.home = [&](BuildContext&) {
    return make<Align>(
        {.alignment = Alignment::top_left(),
         .child = make<ReorderableList>(
             {.axis = Axis::kHorizontal,
              .item_count = 4,
              .item_builder =
                  [&](BuildContext&, int i) {
                    return make<SizedBox>(
                        {100, 50,
                         make<ReorderableDragHandle>({.index = i, .child = text(names[i])}),
                         Key::value(names[i])});
                  },
              .on_reorder =
                  [&](int from, int to) {
                    log += std::to_string(from) + "->" + std::to_string(to);
                  },
              .default_handles = false})});
  }}));
  // Presses C at x 250 and moves left in 20 px steps to 20, drawing a frame after each, so the
  // list rebuilds while the drag is active.
  t.pointer(PointerPhase::kDown, {250, 25}, 1);
  for (double x = 240; x >= 20; x -= 20) {
    t.pointer(PointerPhase::kMove, {x, 25}, 1);
    t.frame();
  }
  t.pointer(PointerPhase::kUp, {20, 25});
  t.frame();
  EXPECT_EQ(log, "2->0");
  // No log record may reach severe level during the drag.
  for (const auto& r : t.platform.logs) EXPECT_LT(r.level, int(LogLevel::kSevere)) << r.message;
}

}  // namespace
}  // namespace velmora::ui
