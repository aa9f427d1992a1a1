/*
 * Builds a tappable 14 px icon with 6 px of padding on each side and a circular ink splash; the
 * colour comes from args, else the theme's primary, and a tap calls onPressed directly.
 */
#include "fragment/create/small_icon_button.h"

#include "ui/controls/ink_well.h"
#include "ui/icons/icon.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {

ui::WidgetPtr SmallIconButton::build(ui::BuildContext& context) const {
  const ui::Color color = args.color.value_or(ui::Theme::of(context).color_scheme.primary);
  return ui::make<ui::InkWell>(
      {.child = ui::make<ui::Padding>(
           {.padding = ui::EdgeInsets::all(6),
            .child = ui::make<ui::Icon>({.icon = args.icon, .size = kIconSize, .color = color})}),
       .on_tap = args.onPressed,
       .shape = ui::InkShape::kCircle});
}

}  // namespace velmora::app
