/*
 * Builds a text button by filling a ButtonLook from the theme and the arguments, then passing it
 * to button_frame with the callbacks, focus settings, icon and child.
 */
#include "ui/controls/text_button.h"

#include "ui/controls/button_frame.h"
#include "ui/theme/theme.h"

namespace velmora::ui {

WidgetPtr TextButton::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  ButtonLook look;
  look.foreground =
      enabled() ? args.foreground_color.value_or(theme.color_scheme.primary) : theme.disabled_color;
  look.text_style = theme.text_theme.label_large;
  if (args.text_style) look.text_style = look.text_style.merge(*args.text_style);
  look.padding = args.padding.value_or(EdgeInsets::symmetric(12, 6));
  look.minimum_size = args.minimum_size.value_or(Size{64, 36});
  look.border_radius = BorderRadius::circular(theme.filled_button_radius);
  return button_frame(context, look,
                      {args.on_pressed, args.on_long_press, args.on_hover, args.focus_node,
                       args.autofocus, args.can_request_focus},
                      args.icon, args.child);
}

}  // namespace velmora::ui
