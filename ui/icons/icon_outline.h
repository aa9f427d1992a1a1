// An icon's shape as drawing verbs in its own design units: a square em box of `em` units with
// y growing downwards, filled with the non-zero rule. Both the TrueType glyphs of the standard
// icon font and the program's own icons end up in this form, so one render object paints both.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"

namespace velmora::ui {

class IconOutline {
 public:
  enum class Verb : std::uint8_t { kMove, kLine, kQuad, kCubic, kClose };

  explicit IconOutline(double em = 24) : em_(em > 0 ? em : 24) {}

  IconOutline& move_to(double x, double y);
  IconOutline& line_to(double x, double y);
  IconOutline& quad_to(double cx, double cy, double x, double y);
  IconOutline& cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
  IconOutline& close();
  // Shapes for drawing icons by hand. `clockwise` (on screen, y down) picks the winding, so a
  // hole is a shape of the other winding inside a filled one.
  IconOutline& add_rect(const Rect& r, bool clockwise = true);
  IconOutline& add_round_rect(const Rect& r, double radius, bool clockwise = true);
  IconOutline& add_circle(Offset centre, double radius, bool clockwise = true);
  // A closed polygon through `points` in their order.
  IconOutline& add_polygon(const std::vector<Offset>& points);
  // A straight bar of `width` from `a` to `b` (square ends).
  IconOutline& add_bar(Offset a, Offset b, double width);

  double em() const { return em_; }
  bool empty() const { return verbs_.empty(); }
  const std::vector<Verb>& verbs() const { return verbs_; }
  const std::vector<Offset>& points() const { return points_; }
  // Box of all points (control points included), in design units; empty when there are none.
  Rect bounds() const;

  // The outline scaled so the em box becomes `size` logical pixels, placed at `origin`.
  Path to_path(double size, Offset origin = {}) const;

 private:
  double em_;
  std::vector<Verb> verbs_;
  std::vector<Offset> points_;
};

}  // namespace velmora::ui
