// Corner radii of a box.
#pragma once

#include "ui/foundation/geometry.h"

namespace velmora::ui {

struct BorderRadius {
  Radius top_left, top_right, bottom_right, bottom_left;
  static constexpr BorderRadius circular(double r) {
    return {Radius::circular(r), Radius::circular(r), Radius::circular(r), Radius::circular(r)};
  }
  static constexpr BorderRadius all(Radius r) { return {r, r, r, r}; }
  // Pairs the radii with a rectangle, clockwise from the top left.
  constexpr RRect to_rrect(const Rect& rect) const {
    return {rect, top_left, top_right, bottom_right, bottom_left};
  }
  // Judges the radii alone by placing them on a default Rect and asking whether the result is a
  // plain rectangle.
  constexpr bool is_zero() const { return to_rrect({}).is_rect(); }
  constexpr bool operator==(const BorderRadius&) const = default;
};

}  // namespace velmora::ui
