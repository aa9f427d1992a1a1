// Insets on the four sides of a box; the directional form resolves start/end by text direction.
#pragma once

#include "ui/foundation/geometry.h"
#include "ui/painting/text_direction.h"

namespace velmora::ui {

struct EdgeInsets {
  double left = 0, top = 0, right = 0, bottom = 0;
  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  static constexpr EdgeInsets only(double l = 0, double t = 0, double r = 0, double b = 0) {
    return {l, t, r, b};
  }
  // Sums of opposite sides, which is the extra width and height the insets take up.
  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  constexpr Offset top_left() const { return {left, top}; }
  // Insets larger than the rect give an inverted rect: a 0 to 10 span deflated by all(6) runs from
  // 6 to 4.
  constexpr Rect deflate_rect(const Rect& r) const {
    return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
  }
  // The inverse of deflate_rect for the same insets.
  constexpr Rect inflate_rect(const Rect& r) const {
    return {r.left - left, r.top - top, r.right + right, r.bottom + bottom};
  }
  constexpr bool is_zero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr EdgeInsets operator+(const EdgeInsets& o) const {
    return {left + o.left, top + o.top, right + o.right, bottom + o.bottom};
  }
  constexpr bool operator==(const EdgeInsets&) const = default;
};

struct EdgeInsetsDirectional {
  double start = 0, top = 0, end = 0, bottom = 0;
  // Right to left swaps the sides: start 8 and end 2 give left 2 and right 8, while top and bottom
  // are unchanged.
  constexpr EdgeInsets resolve(TextDirection dir) const {
    return dir == TextDirection::kRtl ? EdgeInsets{end, top, start, bottom}
                                      : EdgeInsets{start, top, end, bottom};
  }
  constexpr bool operator==(const EdgeInsetsDirectional&) const = default;
};

}  // namespace velmora::ui
