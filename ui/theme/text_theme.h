// The text styles controls pick by role (display, headline, title, body, label; large to small).
#pragma once

#include "ui/painting/color.h"
#include "ui/painting/text_style.h"

namespace velmora::ui {

struct TextTheme {
  TextStyle display_large;
  TextStyle display_medium;
  TextStyle display_small;
  TextStyle headline_large;
  TextStyle headline_medium;
  TextStyle headline_small;
  TextStyle title_large;
  TextStyle title_medium;
  TextStyle title_small;
  TextStyle body_large;
  TextStyle body_medium;
  TextStyle body_small;
  TextStyle label_large;
  TextStyle label_medium;
  TextStyle label_small;

  // The usual type scale in `color`.
  static TextTheme standard(Color color);
  // Every style with `style`'s set fields laid over it (a font family for the whole theme).
  TextTheme apply(const TextStyle& style) const;
  bool operator==(const TextTheme&) const = default;
};

}  // namespace velmora::ui
