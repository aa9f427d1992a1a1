// Everything a control reads to look like the rest of the program: colour roles, text roles, the
// font family list and the few colours and shapes that sit outside the scheme.
#pragma once

#include <string>
#include <vector>

#include "ui/theme/color_scheme.h"
#include "ui/theme/text_theme.h"

namespace velmora::ui {

struct ThemeData {
  ColorScheme color_scheme;
  TextTheme text_theme;
  // The UI font first, then families that exist where it does not (Wine has no Windows fonts).
  std::vector<std::string> font_families;

  Color hint_color;           // hint texts of fields, dim icons
  Color disabled_color;       // disabled texts and icons
  Color divider_color;        // dividers and thin lines
  Color focus_color;          // overlay on a focused control
  Color hover_color;          // overlay under the pointer
  Color splash_color;         // ink splash
  Color highlight_color;      // overlay while pressed
  Color shadow_color;         // elevation shadows
  Color scaffold_background;  // page background
  Color dialog_background;    // dialogs and menus

  double filled_button_radius = 4;  // corner radius of filled buttons
  double date_picker_radius = 5;    // corner radius of the date picker's dialog
  double dialog_radius = 28;        // corner radius of other dialogs

  Brightness brightness() const { return color_scheme.brightness; }

  static ThemeData light();
  static ThemeData dark();
  // The look from a scheme, with the UI font list.
  static ThemeData from_scheme(const ColorScheme& scheme);
  bool operator==(const ThemeData&) const = default;
};

// The UI font family, then what a machine without it has.
std::vector<std::string> default_font_families();

}  // namespace velmora::ui
