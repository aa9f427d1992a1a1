#include "ui/pickers/arrow_glyph.h"

#include <algorithm>

#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void RenderArrowGlyph::set(ArrowDirection d, ArrowShape s, double size, Color c) {
  const bool relayout = size != extent_;
  const bool repaint = d != direction_ || s != shape_ || c != color_;
  direction_ = d;
  shape_ = s;
  extent_ = size;
  color_ = c;
  if (relayout) mark_needs_layout();
  if (relayout || repaint) mark_needs_paint();
}

void RenderArrowGlyph::paint(PaintingContext& context, Offset offset) {
  // Drawn pointing right in a unit square, then turned: (tip, two ends).
  const double s = std::min(size().width, size().height);
  const Offset origin = offset + Offset{(size().width - s) / 2, (size().height - s) / 2};
  const bool triangle = shape_ == ArrowShape::kTriangle;
  const double reach = triangle ? 0.2 : 0.16;  // half the arrow's length along its direction
  const double spread = triangle ? 0.4 : 0.3;  // half its width across
  auto at = [&](double along, double across) {
    double x = 0.5 + along, y = 0.5 + across;
    switch (direction_) {
      case ArrowDirection::kRight:
        break;
      case ArrowDirection::kLeft:
        x = 0.5 - along;
        break;
      case ArrowDirection::kDown:
        x = 0.5 + across;
        y = 0.5 + along;
        break;
      case ArrowDirection::kUp:
        x = 0.5 + across;
        y = 0.5 - along;
        break;
    }
    return Offset{origin.dx + x * s, origin.dy + y * s};
  };
  const Offset tip = at(reach, 0), a = at(-reach, -spread), b = at(-reach, spread);
  Path path;
  path.move_to(a.dx, a.dy).line_to(tip.dx, tip.dy).line_to(b.dx, b.dy);
  if (triangle) {
    path.close();
    context.canvas().draw_path(path, Paint::fill(color_));
    return;
  }
  Paint stroke = Paint::stroke(color_, s / 12);
  stroke.stroke_cap = StrokeCap::kRound;
  context.canvas().draw_path(path, stroke);
}

}  // namespace velmora::ui
