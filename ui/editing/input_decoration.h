// How a TextField frames its editable text: hint, outline, padding and the widgets inside the
// outline at its start and end. Colours left empty come from the theme.
#pragma once

#include <optional>
#include <string>

#include "ui/painting/color.h"
#include "ui/painting/edge_insets.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct OutlineInputBorder {
  double radius = 4;
  double width = 1;
  std::optional<Color> color;           // default: the theme's outline colour
  std::optional<Color> focused_color;   // default: the theme's primary colour
  std::optional<double> focused_width;  // default: `width`
  bool operator==(const OutlineInputBorder&) const = default;
};

struct InputDecoration {
  std::string hint_text;
  std::optional<TextStyle> hint_style;  // merged over the field's style in the hint colour
  // None: no border at all (borderless).
  std::optional<OutlineInputBorder> border = OutlineInputBorder{};
  bool dense = false;                         // smaller padding
  std::optional<EdgeInsets> content_padding;  // default: from dense and the border
  WidgetPtr prefix;                           // inside the border, before the text
  WidgetPtr suffix;                           // inside the border, after the text
  std::optional<Color> fill_color;            // background inside the border
  // No border and no padding: only the text (with its hint).
  static InputDecoration collapsed(std::string hint = {}) {
    InputDecoration d;
    d.hint_text = std::move(hint);
    d.border.reset();
    d.content_padding = EdgeInsets{};
    return d;
  }
};

}  // namespace velmora::ui
