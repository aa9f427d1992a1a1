/*
 * Builds an icon button on button_frame with a circular ink shape and no label. The icon is
 * centred in an icon_size square, and the result is wrapped in a Tooltip when a message is given.
 */
#include "ui/controls/icon_button.h"

#include "ui/controls/button_frame.h"
#include "ui/controls/tooltip.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {

WidgetPtr IconButton::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  ButtonLook look;
  // While disabled the colour comes from disabled_color or the theme, and `color` is ignored.
  look.foreground = enabled() ? args.color.value_or(theme.color_scheme.on_surface_variant)
                              : args.disabled_color.value_or(theme.disabled_color);
  look.padding = args.padding;
  look.minimum_size = args.minimum_size.value_or(Size{40, 40});
  look.shape = InkShape::kCircle;
  look.splash_radius = args.splash_radius;
  look.icon_size = args.icon_size;
  WidgetPtr icon = make<SizedBox>(
      {.width = args.icon_size, .height = args.icon_size, .child = center(args.icon)});
  // No long-press callback and no separate icon slot are passed; the sized icon goes in as the
  // child.
  WidgetPtr button = button_frame(context, look,
                                  {args.on_pressed, nullptr, args.on_hover, args.focus_node,
                                   args.autofocus, args.can_request_focus},
                                  nullptr, icon);
  // An empty tooltip string adds no Tooltip, the same as having none.
  if (args.tooltip && !args.tooltip->empty()) {
    button = make<Tooltip>({.message = *args.tooltip, .child = button});
  }
  return button;
}

}  // namespace velmora::ui
