/*
 * Tests theme lookup. With no Theme ancestor the lookup reports light brightness. Below a Theme it
 * yields that theme's brightness and colour scheme, plus a default text style built from the
 * theme. It also checks that each colour scheme's paired roles differ enough in luminance. Finally
 * it checks that applying a base style to the standard text theme keeps each role's size and label
 * while taking the base's colour and families.
 */
#include <gtest/gtest.h>

#include <functional>

#include "test_ui.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {
namespace {

// Calls `probe` with its context every time it builds.
class Probe : public StatelessWidget {
 public:
  struct Args {
    std::function<void(BuildContext&)> probe;
  };
  explicit Probe(Args a) : probe(std::move(a.probe)) {}
  std::function<void(BuildContext&)> probe;
  // Runs the probe on each build, then returns an empty SizedBox so the probe adds nothing visible
  // to the tree.
  WidgetPtr build(BuildContext& context) const override {
    probe(context);
    return make<SizedBox>({});
  }
};

TEST(Theme, LookupFallsBackToLightAndFollowsTheNearestTheme) {
  testing::TestUi t;
  // Starts at dark so the first expectation proves the lookup overwrote it with the light
  // fallback.
  Brightness seen = Brightness::kDark;
  t.pump(make<Probe>({[&](BuildContext& c) { seen = Theme::of(c).brightness(); }}));
  EXPECT_EQ(seen, Brightness::kLight);

  Color primary;
  TextStyle body;
  t.pump(make<Theme>({.data = ThemeData::dark(), .child = make<Probe>({[&](BuildContext& c) {
                                                   seen = Theme::of(c).brightness();
                                                   primary = Theme::of(c).color_scheme.primary;
                                                   body = DefaultTextStyle::of(c).style;
                                                 }})}));
  EXPECT_EQ(seen, Brightness::kDark);
  EXPECT_EQ(primary, ColorScheme::dark().primary);
  // Text below a theme is the theme's body text: its size, its on-surface colour, the UI font.
  EXPECT_EQ(body.font_size, 14);
  EXPECT_EQ(body.color, ColorScheme::dark().on_surface);
  ASSERT_TRUE(body.font_family.has_value());
  // Only the first entry of the family list is checked, against the expected UI font name.
  EXPECT_EQ(body.font_family->front(), "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91");
}

TEST(Theme, SchemesPairTheirRolesForContrast) {
  // Text roles must stand out from what they are drawn on, in both looks.
  auto luminance = [](Color c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
  for (const ColorScheme& s : {ColorScheme::light(), ColorScheme::dark()}) {
    EXPECT_GT(std::abs(luminance(s.primary) - luminance(s.on_primary)), 90);
    EXPECT_GT(std::abs(luminance(s.surface) - luminance(s.on_surface)), 150);
    EXPECT_GT(std::abs(luminance(s.error) - luminance(s.on_error)), 90);
  }
  // The dark scheme's surface must carry less red than the light one's, so the two looks are not
  // swapped.
  EXPECT_LT(ColorScheme::dark().surface.red(), ColorScheme::light().surface.red());
}

TEST(Theme, ApplyKeepsEachRolesOwnSizeAndLabel) {
  TextStyle family;
  family.font_family = std::vector<std::string>{"A", "B"};
  family.color = colors::kRed;
  // apply sets colour and families on every role from the base style, while each role keeps its
  // own size and debug label.
  const TextTheme t = TextTheme::standard(colors::kBlack).apply(family);
  EXPECT_EQ(t.label_small.font_size, 11);
  EXPECT_EQ(t.display_large.font_size, 57);
  EXPECT_EQ(t.label_small.color, colors::kRed);
  EXPECT_EQ(t.title_medium.debug_label, "titleMedium");
  // The second family is kept too, so the whole family list reaches each role in order.
  EXPECT_EQ((*t.body_small.font_family)[1], "B");
}

}  // namespace
}  // namespace velmora::ui
