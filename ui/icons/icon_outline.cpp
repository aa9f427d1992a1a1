/*
 * An IconOutline keeps two parallel lists: verbs_ and the points they use, one for a move or line,
 * two for a quad, three for a cubic and none for a close. to_path walks the verbs and takes points
 * in those same counts, so both lists must only grow through these methods. The shape helpers are
 * built on the path verbs and pick their winding by the order of their corners. to_path scales
 * design units by size divided by em.
 */
#include "ui/icons/icon_outline.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

namespace {
// Control-point distance of a cubic quarter circle of radius 1.
constexpr double kKappa = 0.5522847498;
}  // namespace

IconOutline& IconOutline::move_to(double x, double y) {
  verbs_.push_back(Verb::kMove);
  points_.push_back({x, y});
  return *this;
}

IconOutline& IconOutline::line_to(double x, double y) {
  verbs_.push_back(Verb::kLine);
  points_.push_back({x, y});
  return *this;
}

IconOutline& IconOutline::quad_to(double cx, double cy, double x, double y) {
  verbs_.push_back(Verb::kQuad);
  points_.push_back({cx, cy});
  points_.push_back({x, y});
  return *this;
}

IconOutline& IconOutline::cubic_to(double c1x, double c1y, double c2x, double c2y, double x,
                                   double y) {
  verbs_.push_back(Verb::kCubic);
  points_.push_back({c1x, c1y});
  points_.push_back({c2x, c2y});
  points_.push_back({x, y});
  return *this;
}

IconOutline& IconOutline::close() {
  verbs_.push_back(Verb::kClose);
  return *this;
}

IconOutline& IconOutline::add_rect(const Rect& r, bool clockwise) {
  if (clockwise) {
    add_polygon({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
  } else {
    add_polygon({{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}});
  }
  return *this;
}

IconOutline& IconOutline::add_round_rect(const Rect& r, double radius, bool clockwise) {
  // The radius is clamped to half the shorter side: a 10 by 4 rectangle with radius 3 gets 2,
  // giving fully round ends.
  const double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  if (k <= 0) return add_rect(r, clockwise);
  // Each corner's control points lie k times kappa from the arc's ends, so c from the corner; for
  // k = 2, c is about 0.895.
  const double c = k * (1 - kKappa);
  const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // Clockwise on screen: along the top to the right, then down the right side; the other branch
  // runs down the left side first.
  if (clockwise) {
    move_to(l + k, t);
    line_to(rt - k, t);
    cubic_to(rt - c, t, rt, t + c, rt, t + k);
    line_to(rt, b - k);
    cubic_to(rt, b - c, rt - c, b, rt - k, b);
    line_to(l + k, b);
    cubic_to(l + c, b, l, b - c, l, b - k);
    line_to(l, t + k);
    cubic_to(l, t + c, l + c, t, l + k, t);
  } else {
    move_to(l + k, t);
    cubic_to(l + c, t, l, t + c, l, t + k);
    line_to(l, b - k);
    cubic_to(l, b - c, l + c, b, l + k, b);
    line_to(rt - k, b);
    cubic_to(rt - c, b, rt, b - c, rt, b - k);
    line_to(rt, t + k);
    cubic_to(rt, t + c, rt - c, t, rt - k, t);
  }
  return close();
}

IconOutline& IconOutline::add_circle(Offset o, double radius, bool clockwise) {
  const double r = radius, k = radius * kKappa;
  // With y down, s = 1 makes the first quarter run from the rightmost point to the one below the
  // centre, which is clockwise on screen.
  const double s = clockwise ? 1 : -1;  // the direction of the y steps
  move_to(o.dx + r, o.dy);
  cubic_to(o.dx + r, o.dy + s * k, o.dx + k, o.dy + s * r, o.dx, o.dy + s * r);
  cubic_to(o.dx - k, o.dy + s * r, o.dx - r, o.dy + s * k, o.dx - r, o.dy);
  cubic_to(o.dx - r, o.dy - s * k, o.dx - k, o.dy - s * r, o.dx, o.dy - s * r);
  cubic_to(o.dx + k, o.dy - s * r, o.dx + r, o.dy - s * k, o.dx + r, o.dy);
  return close();
}

IconOutline& IconOutline::add_polygon(const std::vector<Offset>& pts) {
  // An empty list adds nothing, not even a close.
  if (pts.empty()) return *this;
  move_to(pts[0].dx, pts[0].dy);
  for (size_t i = 1; i < pts.size(); ++i) line_to(pts[i].dx, pts[i].dy);
  return close();
}

IconOutline& IconOutline::add_bar(Offset a, Offset b, double width) {
  const double dx = b.dx - a.dx, dy = b.dy - a.dy;
  const double len = std::hypot(dx, dy);
  // A zero-length or zero-width bar adds nothing, which also keeps the division by len below safe.
  if (len <= 0 || width <= 0) return *this;
  // Half the width along the normal.
  const Offset n{-dy / len * width / 2, dx / len * width / 2};
  return add_polygon({a - n, b - n, b + n, a + n});
}

Rect IconOutline::bounds() const {
  if (points_.empty()) return {};
  // Control points count, so the box can be larger than the drawn curve.
  Rect r{points_[0].dx, points_[0].dy, points_[0].dx, points_[0].dy};
  for (const Offset& p : points_) {
    r.left = std::min(r.left, p.dx);
    r.top = std::min(r.top, p.dy);
    r.right = std::max(r.right, p.dx);
    r.bottom = std::max(r.bottom, p.dy);
  }
  return r;
}

Path IconOutline::to_path(double size, Offset origin) const {
  Path path;
  // For em 24 and size 48, s is 2, and the point (12,12) with origin (100,0) lands at (124,24).
  const double s = size / em_;
  auto x = [&](const Offset& p) { return origin.dx + p.dx * s; };
  auto y = [&](const Offset& p) { return origin.dy + p.dy * s; };
  size_t i = 0;
  for (Verb v : verbs_) {
    switch (v) {
      case Verb::kMove:
        path.move_to(x(points_[i]), y(points_[i]));
        i += 1;
        break;
      case Verb::kLine:
        path.line_to(x(points_[i]), y(points_[i]));
        i += 1;
        break;
      case Verb::kQuad:
        path.quad_to(x(points_[i]), y(points_[i]), x(points_[i + 1]), y(points_[i + 1]));
        i += 2;
        break;
      case Verb::kCubic:
        path.cubic_to(x(points_[i]), y(points_[i]), x(points_[i + 1]), y(points_[i + 1]),
                      x(points_[i + 2]), y(points_[i + 2]));
        i += 3;
        break;
      // A close takes no point, so the point index stays where it is.
      case Verb::kClose:
        path.close();
        break;
    }
  }
  return path;
}

}  // namespace velmora::ui
