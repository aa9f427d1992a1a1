/*
 * Builds a filled button by resolving the colours, text style, padding, minimum size and corner
 * radius into a ButtonLook. That look goes with the callbacks and focus settings to button_frame,
 * which draws the button and handles its input.
 */
#include "ui/controls/filled_button.h"

#include "ui/controls/button_frame.h"
#include "ui/theme/theme.h"

namespace velmora::ui {

WidgetPtr FilledButton::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const ColorScheme& scheme = theme.color_scheme;
  ButtonLook look;
  // Given colours apply only while enabled; a disabled button always uses on-surface at 38% for
  // the label and 12% for the fill.
  if (enabled()) {
    look.foreground = args.foreground_color.value_or(scheme.on_primary);
    look.background = args.background_color.value_or(scheme.primary);
  } else {
    look.foreground = scheme.on_surface.with_opacity(0.38);
    look.background = scheme.on_surface.with_opacity(0.12);
  }
  look.text_style = theme.text_theme.label_large;
  // Only the fields set in the given style replace the theme label style's.
  if (args.text_style) look.text_style = look.text_style.merge(*args.text_style);
  look.padding = args.padding.value_or(EdgeInsets::symmetric(16, 8));
  look.minimum_size = args.minimum_size.value_or(Size{64, 36});
  look.border_radius = BorderRadius::circular(theme.filled_button_radius);
  return button_frame(context, look,
                      {args.on_pressed, args.on_long_press, args.on_hover, args.focus_node,
                       args.autofocus, args.can_request_focus},
                      args.icon, args.child);
}

}  // namespace velmora::ui
