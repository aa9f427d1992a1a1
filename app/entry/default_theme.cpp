/*
 * Starts from the light color scheme and overrides only the hint color and two corner radii.
 */
#include "entry/default_theme.h"

namespace velmora::app {

ui::ThemeData defaultTheme() {
  ui::ThemeData theme = ui::ThemeData::from_scheme(ui::ColorScheme::light());
  theme.hint_color = ui::Color(0x50000000);
  theme.date_picker_radius = 5;
  theme.filled_button_radius = 4;
  return theme;
}

}  // namespace velmora::app
