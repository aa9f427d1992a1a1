/*
 * Builds a square PaintedBox whose painter draws a chevron or a filled triangle as a path. Size
 * and colour come from the glyph's own arguments first, then the enclosing IconTheme, then 24 and
 * black.
 */
#include "ui/pickers/arrow_glyph.h"

#include <algorithm>

#include "ui/controls/painted_box.h"
#include "ui/icons/icon_theme.h"

namespace velmora::ui {

WidgetPtr ArrowGlyph::build(BuildContext& context) const {
  const IconThemeData icons = IconTheme::of(context);
  const double extent = args.size.value_or(icons.size.value_or(24));
  const Color color = args.color.value_or(icons.color.value_or(colors::kBlack));
  // These are copied into locals so the painter lambda captures plain values.
  const ArrowDirection direction = args.direction;
  const bool triangle = args.shape == ArrowShape::kTriangle;
  return make<PaintedBox>(
      {.size = {extent, extent}, .painter = [=](Canvas& canvas, const Rect& box) {
         // Drawn pointing right around the square's centre, then turned.
         const double s = std::min(box.width(), box.height());
         const Offset mid{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
         // With a 24-pixel box, a triangle's tip sits 4.8 px right of centre, and its back corners
         // sit 4.8 px left of centre and 9.6 px above and below.
         const double reach = triangle ? 0.2 : 0.16;  // half its length along the direction
         const double spread = triangle ? 0.4 : 0.3;  // half its width across
         // `along` runs in the arrow's direction and `across` at right angles to it, both as
         // fractions of s; screen y grows downward, so kUp negates along on y.
         auto at = [&](double along, double across) {
           switch (direction) {
             case ArrowDirection::kLeft:
               return mid + Offset{-along * s, across * s};
             case ArrowDirection::kDown:
               return mid + Offset{across * s, along * s};
             case ArrowDirection::kUp:
               return mid + Offset{across * s, -along * s};
             case ArrowDirection::kRight:
               break;
           }
           return mid + Offset{along * s, across * s};
         };
         const Offset tip = at(reach, 0), a = at(-reach, -spread), b = at(-reach, spread);
         Path path;
         path.move_to(a.dx, a.dy).line_to(tip.dx, tip.dy).line_to(b.dx, b.dy);
         if (triangle) {
           path.close();
           canvas.draw_path(path, Paint::fill(color));
           return;
         }
         // The chevron's stroke width scales with the box (2 px at s = 24), and round caps finish
         // its two open ends.
         Paint stroke = Paint::stroke(color, s / 12);
         stroke.stroke_cap = StrokeCap::kRound;
         canvas.draw_path(path, stroke);
       }});
}

}  // namespace velmora::ui
