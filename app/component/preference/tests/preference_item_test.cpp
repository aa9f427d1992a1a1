/*
 * Tests PreferenceItem's layout in a 900×600 test window. The Row helper pumps the item under a
 * light theme, left-to-right direction and a top-left Align. It then finds painted paragraphs and
 * text runs by their text to read their rectangles and colours. The cases check the default
 * one-to-two width split, the stacking of several controls with the note last in both note
 * colours, and fixed width limits used in place of the split.
 */
#include "component/preference_item.h"

#include <gtest/gtest.h>

#include "ui/tests/test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

struct Row {
  ui::testing::TestUi t{{900, 600}};
  void show(PreferenceItem::Args args) {
    t.pump(ui::make<ui::Theme>(
        {.data = ui::ThemeData::light(),
         .child = ui::make<ui::Directionality>(
             {ui::TextDirection::kLtr,
              ui::make<ui::Align>({.alignment = ui::Alignment::top_left(),
                                   .child = ui::make<PreferenceItem>(std::move(args))})})}));
  }
  // On a missing text it fails the test but still returns an empty command, so the caller's checks
  // go on against a zero rectangle.
  ui::headless::Command text(const std::string& s) const {
    for (const auto& c : t.platform.commands_of("paragraph")) {
      if (c.text == s) return c;
    }
    ADD_FAILURE() << "no text " << s;
    return {};
  }
  // Returns 0 without failing when no text run carries the text.
  std::uint32_t colorOf(const std::string& s) const {
    for (const auto& c : t.platform.commands_of("text_run")) {
      if (c.text == s) return c.color;
    }
    return 0;
  }
};

// A 50×60 main control: its 60-pixel height gives the centring and stacking checks a known row
// height.
ui::WidgetPtr tall() {
  return ui::make<ui::SizedBox>({.width = 50, .height = 60, .child = ui::text("main")});
}

TEST(PreferenceItem, LabelTakesOneThirdAndSitsAtItsRightEdge) {
  Row r;
  r.show({.label = "Protocol", .child = tall()});
  const auto label = r.text("Protocol");
  // With no limits the 900 pixels split one to two, so the label column runs from 0 to 300. The
  // default right label margin of 16 then puts the right-aligned text's right edge at 284.
  EXPECT_NEAR(label.rect.right, 300 - 16, 0.5);  // one part of three, less the label margin
  EXPECT_NEAR(r.text("main").rect.left, 300, 0.5);
  // A single control: the label is centred on it.
  EXPECT_NEAR((label.rect.top + label.rect.bottom) / 2, 30, 0.5);
}

TEST(PreferenceItem, SeveralControlsStackFromTheTopWithTheNoteLast) {
  const ui::ThemeData theme = ui::ThemeData::light();
  // Runs twice so the note colour is checked both as a hint and as an error.
  for (bool error : {false, true}) {
    Row r;
    r.show({.label = "History size",
            .child = tall(),
            .children = {ui::text("further")},
            .note = std::string("a note"),
            .note_is_error = error});
    EXPECT_NEAR(r.text("History size").rect.top, 0, 0.5);
    // The further control starts right under the 60-pixel main control, at the top of the stack.
    EXPECT_NEAR(r.text("further").rect.top, 60, 0.5);
    EXPECT_GE(r.text("a note").rect.top, r.text("further").rect.bottom);
    EXPECT_EQ(r.colorOf("a note"),
              error ? theme.color_scheme.error.argb : theme.hint_color.with_alpha(100).argb);
  }
}

TEST(PreferenceItem, WidthLimitsReplaceTheShares) {
  Row r;
  r.show({.label = "Data path",
          .child = ui::text("main"),
          .label_margin = {},
          .label_constraints = ui::BoxConstraints::tight_for(120, std::nullopt),
          .control_constraints = ui::BoxConstraints(0, 200, 0, ui::kInfinity)});
  // label_margin is emptied, so the tight 120-pixel label width ends exactly where the controls
  // begin.
  EXPECT_NEAR(r.text("Data path").rect.right, 120, 0.5);
  EXPECT_NEAR(r.text("main").rect.left, 120, 0.5);
}

}  // namespace
}  // namespace velmora::app
