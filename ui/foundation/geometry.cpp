/*
 * Provides debug strings for the geometry values and the inverse of an affine matrix.
 */
#include "ui/foundation/geometry.h"

#include <cstdio>

namespace velmora::ui {

namespace {
std::string num(double v) {
  char buf[32];
  // %g prints the shortest form, so 2.0 prints as 2 and 1.5 as 1.5.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

std::string Offset::to_string() const {
  return "Offset(" + num(dx) + ", " + num(dy) + ")";
}
std::string Size::to_string() const {
  return "Size(" + num(width) + ", " + num(height) + ")";
}
std::string Rect::to_string() const {
  return "Rect(" + num(left) + ", " + num(top) + ", " + num(right) + ", " + num(bottom) + ")";
}

bool Matrix::invert(Matrix& out) const {
  double det = determinant();
  if (det == 0 || !std::isfinite(det)) return false;
  // The linear part inverts as (d, -b, -c, a) / det. The translation is the old one negated and
  // mapped through that inverse.
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  out = {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
  return true;
}

}  // namespace velmora::ui
