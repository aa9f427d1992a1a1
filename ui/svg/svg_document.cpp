/*
 * Computes the transform that maps an SVG viewBox into a viewport.
 */
#include "ui/svg/svg_document.h"

#include <algorithm>

namespace velmora::ui::svg {

Matrix view_box_transform(const Rect& vb, const AspectRatio& aspect, const Rect& viewport) {
  // An empty or negative view box is only moved to the viewport origin.
  if (vb.width() <= 0 || vb.height() <= 0) return Matrix::translation(viewport.left, viewport.top);
  double sx = viewport.width() / vb.width(), sy = viewport.height() / vb.height();
  // "none" scales each axis on its own, stretching the view box.
  if (aspect.x == AspectRatio::Align::kNone || aspect.y == AspectRatio::Align::kNone) {
    return Matrix::translation(viewport.left, viewport.top) * Matrix::scaling(sx, sy) *
           Matrix::translation(-vb.left, -vb.top);
  }
  // Meet takes the smaller scale and slice the larger; a 100 by 50 view box in a 200 by 200
  // viewport gives sx 2 and sy 4, so meet uses 2, and centring gives ty 50.
  double s = aspect.slice ? std::max(sx, sy) : std::min(sx, sy);
  auto place = [](AspectRatio::Align a, double space) {
    switch (a) {
      case AspectRatio::Align::kMid:
        return space / 2;
      case AspectRatio::Align::kMax:
        return space;
      default:
        return 0.0;
    }
  };
  double tx = viewport.left + place(aspect.x, viewport.width() - vb.width() * s);
  double ty = viewport.top + place(aspect.y, viewport.height() - vb.height() * s);
  return Matrix::translation(tx, ty) * Matrix::scaling(s, s) *
         Matrix::translation(-vb.left, -vb.top);
}

}  // namespace velmora::ui::svg
