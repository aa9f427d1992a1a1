// A vector outline in double precision: the shape every SVG element is turned into before it
// is painted, with its exact bounds (for gradients in bounding-box units).
#pragma once

#include <cstdint>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"

namespace velmora::ui::svg {

enum class PathVerb : std::uint8_t { kMove, kLine, kQuad, kCubic, kClose };

struct PathData {
  std::vector<PathVerb> verbs;
  std::vector<Offset> points;  // move/line 1, quad 2, cubic 3, close 0

  void move_to(Offset p);
  void line_to(Offset p);
  void quad_to(Offset c, Offset p);
  void cubic_to(Offset c1, Offset c2, Offset p);
  void close();
  bool empty() const { return verbs.empty(); }
  // The tight box of the outline (curve extremes, not control points); empty when no points.
  Rect bounds() const;
  PathData transformed(const Matrix& m) const;
  Path to_path(Path::FillRule rule) const;
};

// Appends the SVG elliptical arc from `from` to `to` as cubic curves (at most 90 degrees each).
// Zero radii make a line; equal end points add nothing.
void append_arc(PathData& path, Offset from, double rx, double ry, double x_axis_rotation_deg,
                bool large_arc, bool sweep, Offset to);

}  // namespace velmora::ui::svg
