/*
 * Checks drag and drop through a table of cases. Each case builds a row holding a draggable
 * source, a string drop target and an int drop target, then presses, moves and releases the
 * pointer. While the drag is in flight it checks what is painted. After the release it compares a
 * log that the target's accept callback and the source's end callback append to.
 */
#include <gtest/gtest.h>

#include "test_ui.h"
#include "ui/painting/platform_table.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {
namespace {

using testing::TestUi;

struct DropCase {
  const char* name;
  // Mouse buttons held for the press and both moves; the release is sent without them.
  std::uint32_t buttons;
  Offset drop_at;
  std::string expected;  // what was accepted and how the drag ended
};

class DropTable : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTable, AcceptsOnlyMatchingDropsOnTargets) {
  TestUi t;
  std::string log;
  // Wraps a child in a square SizedBox of side s, which places the string target between x 100 and
  // 300 and the int target between 300 and 500, the spans the cases and the hover check rely on.
  auto box = [](WidgetPtr c, double s) { return make<SizedBox>({s, s, std::move(c)}); };
  t.pump(make<Navigator>({.home = [&](BuildContext&) {
    return row(
        {.children = {
             box(make<Draggable>(
                     {.data = std::string("card"),
                      .child = text("source"),
                      .feedback = text("flying"),
                      .child_when_dragging = text("ghost"),
                      .buttons = VUI_BUTTON_SECONDARY,
                      .on_drag_end = [&](bool ok) { log += ok ? "end:ok" : "end:no"; }}),
                 100),
             box(typed_drag_target<std::string>(
                     [](BuildContext&, bool hovered) { return text(hovered ? "hover" : "texts"); },
                     nullptr, [&](const std::string& s) { log += "text:" + s + " "; }),
                 200),
             box(typed_drag_target<int>(
                     [](BuildContext&, bool) { return text("ints"); }, nullptr,
                     [&](const int& v) { log += "int:" + std::to_string(v) + " "; }),
                 200)}});
  }}));
  const DropCase& c = GetParam();
  // The press at x 50 lands on the source in the first box, and the two moves then carry the
  // pointer to the drop point.
  t.pointer(PointerPhase::kDown, {50, 300}, c.buttons);
  t.pointer(PointerPhase::kMove, {60, 300}, c.buttons);
  t.pointer(PointerPhase::kMove, c.drop_at, c.buttons);
  t.frame();
  // Only the secondary button starts a drag, so only then are the feedback and the placeholder
  // child painted mid-drag, with hover shown just while the drop point is over the string target.
  if (c.buttons == VUI_BUTTON_SECONDARY) {
    std::string shown = t.platform.painted_text();
    EXPECT_NE(shown.find("flying"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ghost"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("hover") != std::string::npos, c.drop_at.dx > 100 && c.drop_at.dx < 300)
        << shown;
  }
  t.pointer(PointerPhase::kUp, c.drop_at);
  t.frame();
  // The string target's callback appends before the source's end callback, so a matching drop logs
  // both; with the primary button no drag ran and nothing is logged.
  EXPECT_EQ(log, c.expected);
  // In every case the flying feedback is gone once the pointer is up.
  EXPECT_EQ(t.platform.painted_text().find("flying"), std::string::npos);
}

// The name lambda turns each case's name into its test suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTable,
    ::testing::Values(
        DropCase{"on_matching_target", VUI_BUTTON_SECONDARY, {200, 300}, "text:card end:ok"},
        DropCase{"on_target_of_other_type", VUI_BUTTON_SECONDARY, {400, 300}, "end:no"},
        DropCase{"on_nothing", VUI_BUTTON_SECONDARY, {700, 50}, "end:no"},
        DropCase{"primary_button_does_not_drag", VUI_BUTTON_PRIMARY, {200, 300}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::ui
