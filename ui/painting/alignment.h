// A point within a box: (-1, -1) top-left, (0, 0) centre, (1, 1) bottom-right. The directional
// form measures x from the start edge.
#pragma once

#include "ui/foundation/geometry.h"
#include "ui/painting/text_direction.h"

namespace velmora::ui {

struct Alignment {
  double x = 0, y = 0;
  // Where a child of `inner` size goes within `outer` (as an offset from outer's top-left).
  constexpr Offset along_offset(Size outer, Size inner) const {
    double hx = (outer.width - inner.width) / 2, hy = (outer.height - inner.height) / 2;
    return {hx + x * hx, hy + y * hy};
  }
  constexpr Offset along_size(Size s) const {
    return {s.width / 2 * (1 + x), s.height / 2 * (1 + y)};
  }
  constexpr Alignment resolve(TextDirection) const { return *this; }
  constexpr bool operator==(const Alignment&) const = default;

  static constexpr Alignment top_left() { return {-1, -1}; }
  static constexpr Alignment top_center() { return {0, -1}; }
  static constexpr Alignment top_right() { return {1, -1}; }
  static constexpr Alignment center_left() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment center_right() { return {1, 0}; }
  static constexpr Alignment bottom_left() { return {-1, 1}; }
  static constexpr Alignment bottom_center() { return {0, 1}; }
  static constexpr Alignment bottom_right() { return {1, 1}; }
};

struct AlignmentDirectional {
  double start = 0, y = 0;
  constexpr Alignment resolve(TextDirection dir) const {
    return {dir == TextDirection::kRtl ? -start : start, y};
  }
  static constexpr AlignmentDirectional top_start() { return {-1, -1}; }
  static constexpr AlignmentDirectional center_start() { return {-1, 0}; }
  static constexpr AlignmentDirectional top_end() { return {1, -1}; }
  constexpr bool operator==(const AlignmentDirectional&) const = default;
};

}  // namespace velmora::ui
