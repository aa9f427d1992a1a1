/*
 * Builds a card frame as a stack inside a rounded, bordered container tinted with the theme's
 * surface color. The padded child is the bottom layer, and each optional corner widget is pinned
 * over it. The outer margin separates one card from the next.
 */
#include "fragment/create/content_card.h"

#include <vector>

#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::app {

ui::WidgetPtr ContentCard::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  // The text keeps clear of the corner buttons.
  std::vector<ui::WidgetPtr> layers = {ui::make<ui::Padding>(
      {.padding = ui::EdgeInsets::only(12, 10, 30, 10), .child = args.child})};
  // Corner widgets are pushed after the padded child, so they paint above it. An absent corner
  // adds no layer.
  if (args.topRight)
    layers.push_back(ui::make<ui::Positioned>({.top = 0, .right = 0, .child = args.topRight}));
  if (args.bottomRight) {
    layers.push_back(
        ui::make<ui::Positioned>({.right = 0, .bottom = 0, .child = args.bottomRight}));
  }
  // A stretched card gets an infinite width and fills the row. Otherwise the width stays unset and
  // the card takes the size of its stack.
  ui::WidgetPtr card = ui::make<ui::Container>(
      {.child = ui::make<ui::Stack>({.children = std::move(layers)}),
       .decoration = ui::BoxDecoration{.color = theme.color_scheme.surface,
                                       .border = ui::Border::all(theme.divider_color),
                                       .border_radius = ui::BorderRadius::circular(6)},
       .width = args.stretch ? std::optional<double>(ui::kInfinity) : std::nullopt,
       .margin = ui::EdgeInsets::symmetric(12, 4)});
  return card;
}

}  // namespace velmora::app
