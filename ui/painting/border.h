// Box borders: one side is a colour, width and style; a border has four sides.
#pragma once

#include "ui/painting/color.h"
#include "ui/painting/edge_insets.h"

namespace velmora::ui {

enum class BorderStyle { kNone, kSolid };

struct BorderSide {
  Color color = colors::kBlack;
  double width = 1.0;
  BorderStyle style = BorderStyle::kSolid;
  // none sets both width 0 and kNone, so its painted width is 0 either way.
  static constexpr BorderSide none() { return {colors::kBlack, 0.0, BorderStyle::kNone}; }
  // A side styled kNone takes no space even when its width is set.
  constexpr double painted_width() const { return style == BorderStyle::kNone ? 0 : width; }
  constexpr bool operator==(const BorderSide&) const = default;
};

// Each side defaults to none, so a default Border has zero dimensions.
struct Border {
  BorderSide top = BorderSide::none(), right = BorderSide::none(), bottom = BorderSide::none(),
             left = BorderSide::none();
  static constexpr Border all(BorderSide s) { return {s, s, s, s}; }
  static constexpr Border all(Color c, double width = 1.0) {
    return all(BorderSide{c, width, BorderStyle::kSolid});
  }
  // Uniform means all four sides are equal in colour, width and style.
  constexpr bool is_uniform() const { return top == right && right == bottom && bottom == left; }
  // Passes the painted widths in left, top, right, bottom order.
  constexpr EdgeInsets dimensions() const {
    return {left.painted_width(), top.painted_width(), right.painted_width(),
            bottom.painted_width()};
  }
  constexpr bool operator==(const Border&) const = default;
};

}  // namespace velmora::ui
