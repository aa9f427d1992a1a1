/*
 * Builds the standard type scale and lays a partial style over every role of a theme. standard()
 * turns each role's font size and line height, given in the same unit, into a TextStyle whose
 * height is their ratio. apply() merges one style into every role but keeps each role's own debug
 * label.
 */
#include "ui/theme/text_theme.h"

namespace velmora::ui {
namespace {

TextStyle role(Color color, double size, double line_height, int weight, double letter_spacing,
               const char* label) {
  TextStyle s;
  s.color = color;
  s.font_size = size;
  // Height is a multiplier of the font size: displayLarge's 64 over 57 gives about 1.123.
  s.height = line_height / size;
  s.font_weight = FontWeight{weight};
  s.letter_spacing = letter_spacing;
  s.debug_label = label;
  return s;
}

}  // namespace

// Every role gets the same colour c; only size, height, weight and spacing differ between roles.
TextTheme TextTheme::standard(Color c) {
  TextTheme t;
  t.display_large = role(c, 57, 64, 400, -0.25, "displayLarge");
  t.display_medium = role(c, 45, 52, 400, 0, "displayMedium");
  t.display_small = role(c, 36, 44, 400, 0, "displaySmall");
  t.headline_large = role(c, 32, 40, 400, 0, "headlineLarge");
  t.headline_medium = role(c, 28, 36, 400, 0, "headlineMedium");
  t.headline_small = role(c, 24, 32, 400, 0, "headlineSmall");
  t.title_large = role(c, 22, 28, 400, 0, "titleLarge");
  t.title_medium = role(c, 16, 24, 500, 0.15, "titleMedium");
  t.title_small = role(c, 14, 20, 500, 0.1, "titleSmall");
  t.body_large = role(c, 16, 24, 400, 0.5, "bodyLarge");
  t.body_medium = role(c, 14, 20, 400, 0.25, "bodyMedium");
  t.body_small = role(c, 12, 16, 400, 0.4, "bodySmall");
  t.label_large = role(c, 14, 20, 500, 0.1, "labelLarge");
  t.label_medium = role(c, 12, 16, 500, 0.5, "labelMedium");
  t.label_small = role(c, 11, 16, 500, 0.5, "labelSmall");
  return t;
}

TextTheme TextTheme::apply(const TextStyle& style) const {
  TextTheme t = *this;
  // The list must name all fifteen roles; a role left out would keep its old style.
  for (TextStyle* s : {&t.display_large, &t.display_medium, &t.display_small, &t.headline_large,
                       &t.headline_medium, &t.headline_small, &t.title_large, &t.title_medium,
                       &t.title_small, &t.body_large, &t.body_medium, &t.body_small, &t.label_large,
                       &t.label_medium, &t.label_small}) {
    // The label is saved and put back so each role keeps its own label whatever merge does with
    // it.
    std::string label = s->debug_label;
    *s = s->merge(style);
    s->debug_label = label;
  }
  return t;
}

}  // namespace velmora::ui
