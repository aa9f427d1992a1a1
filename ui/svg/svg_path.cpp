/*
 * Stores an outline as a list of verbs plus one flat list of points. A move or line takes one
 * point, a quad two, a cubic three and a close none, always in verb order. bounds, transformed and
 * to_path all walk the lists with that same rule. append_arc turns an SVG elliptic arc into cubics
 * appended to a PathData.
 */
#include "ui/svg/svg_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::ui::svg {

void PathData::move_to(Offset p) {
  verbs.push_back(PathVerb::kMove);
  points.push_back(p);
}
void PathData::line_to(Offset p) {
  verbs.push_back(PathVerb::kLine);
  points.push_back(p);
}
// The control point is stored before the end point, the order every reader expects.
void PathData::quad_to(Offset c, Offset p) {
  verbs.push_back(PathVerb::kQuad);
  points.push_back(c);
  points.push_back(p);
}
void PathData::cubic_to(Offset c1, Offset c2, Offset p) {
  verbs.push_back(PathVerb::kCubic);
  points.push_back(c1);
  points.push_back(c2);
  points.push_back(p);
}
void PathData::close() {
  verbs.push_back(PathVerb::kClose);
}

namespace {

// The first point sets a zero-size rect; each later point only widens it.
struct BoxBuilder {
  bool any = false;
  Rect r;
  void add(Offset p) {
    if (!any) {
      r = {p.dx, p.dy, p.dx, p.dy};
      any = true;
      return;
    }
    r.left = std::min(r.left, p.dx);
    r.top = std::min(r.top, p.dy);
    r.right = std::max(r.right, p.dx);
    r.bottom = std::max(r.bottom, p.dy);
  }
};

// Parameters in (0, 1) where one coordinate of a cubic has a zero derivative.
void cubic_extremes(double p0, double p1, double p2, double p3, std::vector<double>& ts) {
  // Derivative / 3: a t^2 + b t + c.
  double a = -p0 + 3 * p1 - 3 * p2 + p3;
  // b and c are the derivative's other coefficients divided by 3, so their roots are the
  // derivative's roots.
  double b = 2 * (p0 - 2 * p1 + p2);
  double c = p1 - p0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) ts.push_back(t);
  };
  // A near-zero a leaves a linear derivative with one root, and no root at all when b is also near
  // zero.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) keep(-c / b);
    return;
  }
  double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  double sq = std::sqrt(disc);
  keep((-b + sq) / (2 * a));
  keep((-b - sq) / (2 * a));
}

// Bernstein form of the cubic at parameter t.
Offset cubic_at(Offset p0, Offset p1, Offset p2, Offset p3, double t) {
  double u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

}  // namespace

// Gives the tight box of the drawn curves rather than the box of their control points, by adding
// end points and interior extremes. An empty path gives a default Rect. The cubic from (0,0)
// through controls (0,10) and (10,10) to (10,0) has its y extreme at t 0.5, where y is 7.5, so the
// bottom is 7.5, not 10.
Rect PathData::bounds() const {
  BoxBuilder box;
  std::size_t pi = 0;
  Offset current;
  for (PathVerb v : verbs) {
    switch (v) {
      case PathVerb::kMove:
      case PathVerb::kLine:
        current = points[pi++];
        box.add(current);
        break;
      case PathVerb::kQuad: {
        // A quad is the cubic with controls 2/3 of the way to its control point.
        Offset c = points[pi], e = points[pi + 1];
        // Raising the degree keeps the curve exact, so the cubic extreme search serves for quads
        // too.
        Offset c1 = current + (c - current) * (2.0 / 3), c2 = e + (c - e) * (2.0 / 3);
        std::vector<double> ts;
        cubic_extremes(current.dx, c1.dx, c2.dx, e.dx, ts);
        cubic_extremes(current.dy, c1.dy, c2.dy, e.dy, ts);
        for (double t : ts) box.add(cubic_at(current, c1, c2, e, t));
        box.add(e);
        current = e;
        pi += 2;
        break;
      }
      case PathVerb::kCubic: {
        Offset c1 = points[pi], c2 = points[pi + 1], e = points[pi + 2];
        std::vector<double> ts;
        cubic_extremes(current.dx, c1.dx, c2.dx, e.dx, ts);
        cubic_extremes(current.dy, c1.dy, c2.dy, e.dy, ts);
        for (double t : ts) box.add(cubic_at(current, c1, c2, e, t));
        box.add(e);
        current = e;
        pi += 3;
        break;
      }
      case PathVerb::kClose:
        break;
    }
  }
  return box.any ? box.r : Rect{};
}

// Moving only the points is exact because Bézier curves follow any affine map of their control
// points.
PathData PathData::transformed(const Matrix& m) const {
  PathData out;
  out.verbs = verbs;
  out.points.reserve(points.size());
  for (Offset p : points) out.points.push_back(m.apply(p));
  return out;
}

Path PathData::to_path(Path::FillRule rule) const {
  Path p;
  p.set_fill_rule(rule);
  std::size_t pi = 0;
  for (PathVerb v : verbs) {
    switch (v) {
      case PathVerb::kMove:
        p.move_to(points[pi].dx, points[pi].dy);
        pi += 1;
        break;
      case PathVerb::kLine:
        p.line_to(points[pi].dx, points[pi].dy);
        pi += 1;
        break;
      case PathVerb::kQuad:
        p.quad_to(points[pi].dx, points[pi].dy, points[pi + 1].dx, points[pi + 1].dy);
        pi += 2;
        break;
      case PathVerb::kCubic:
        p.cubic_to(points[pi].dx, points[pi].dy, points[pi + 1].dx, points[pi + 1].dy,
                   points[pi + 2].dx, points[pi + 2].dy);
        pi += 3;
        break;
      case PathVerb::kClose:
        p.close();
        break;
    }
  }
  return p;
}

void append_arc(PathData& path, Offset from, double rx, double ry, double x_axis_rotation_deg,
                bool large_arc, bool sweep, Offset to) {
  // A zero-length arc adds nothing, and a zero radius draws a straight line.
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    path.line_to(to);
    return;
  }
  // From end points to centre form, then radii grown when they cannot reach.
  const double phi = x_axis_rotation_deg * std::numbers::pi / 180;
  const double cs = std::cos(phi), sn = std::sin(phi);
  const double hx = (from.dx - to.dx) / 2, hy = (from.dy - to.dy) / 2;
  const double x1 = cs * hx + sn * hy, y1 = -sn * hx + cs * hy;
  double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too small to span the end points are scaled up until they just reach. From (0,0) to
  // (10,0) with rx = ry = 1, x1 is -5 and lambda is 25, so both radii become 5 and the centre is
  // the midpoint.
  if (lambda > 1) {
    double k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Rounding can make num slightly negative, and max clamps it to zero.
  double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  // Picks which of the two possible centres gives the requested large-arc and sweep pair.
  if (large_arc == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = cs * cxp - sn * cyp + (from.dx + to.dx) / 2;
  const double cy = sn * cxp + cs * cyp + (from.dy + to.dy) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double theta1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
  double delta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
  // Forces delta to run in the sweep direction, even the long way round.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // Keeps each segment at 90 degrees or less: 3π/2 gives 3 segments. The 1e-9 stops an exact
  // quarter turn rounding up to 2.
  const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
  const double step = delta / segments;
  // Standard control-arm length for a cubic following a circular arc of angle `step`, applied
  // along the ellipse tangent.
  const double k = 4.0 / 3 * std::tan(step / 4);
  auto point = [&](double t) {
    double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return Offset{cs * ex - sn * ey + cx, sn * ex + cs * ey + cy};
  };
  auto tangent = [&](double t) {
    double dx = -rx * std::sin(t), dy = ry * std::cos(t);
    return Offset{cs * dx - sn * dy, sn * dx + cs * dy};
  };
  double t = theta1;
  Offset p0 = from;
  for (int i = 0; i < segments; ++i) {
    double t2 = t + step;
    // The last segment ends exactly at `to`, so the arc's end carries no drift from repeated
    // trigonometry.
    Offset p3 = i == segments - 1 ? to : point(t2);
    path.cubic_to(p0 + tangent(t) * k, p3 - tangent(t2) * k, p3);
    p0 = p3;
    t = t2;
  }
}

}  // namespace velmora::ui::svg
