// Geometry values shared by painting and layout: offsets, sizes, rectangles, radii, transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace velmora::ui {

// Positive infinity, which Size::is_finite rejects.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Offset {
  double dx = 0, dy = 0;
  constexpr Offset() = default;
  constexpr Offset(double x, double y) : dx(x), dy(y) {}
  constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
  constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
  constexpr Offset operator-() const { return {-dx, -dy}; }
  constexpr Offset operator*(double s) const { return {dx * s, dy * s}; }
  constexpr bool operator==(const Offset&) const = default;
  std::string to_string() const;
};

struct Size {
  double width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}
  static constexpr Size square(double v) { return {v, v}; }
  constexpr bool operator==(const Size&) const = default;
  constexpr bool contains(Offset p) const {
    // Half-open: Size(10, 10) contains (9.9, 0) but not (10, 0).
    return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height;
  }
  // A negative width or height also counts as empty.
  constexpr bool is_empty() const { return width <= 0 || height <= 0; }
  // Infinite or NaN extents are not finite.
  bool is_finite() const { return std::isfinite(width) && std::isfinite(height); }
  std::string to_string() const;
};

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  constexpr Rect() = default;
  constexpr Rect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
  // Right and bottom are derived, so from_ltwh(2, 3, 10, 5) gives Rect(2, 3, 12, 8).
  static constexpr Rect from_ltwh(double l, double t, double w, double h) {
    return {l, t, l + w, t + h};
  }
  static constexpr Rect from_offset_size(Offset o, Size s) {
    return from_ltwh(o.dx, o.dy, s.width, s.height);
  }
  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Offset top_left() const { return {left, top}; }
  constexpr Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  constexpr Rect shift(Offset o) const {
    return {left + o.dx, top + o.dy, right + o.dx, bottom + o.dy};
  }
  // A negative d shrinks the rect. Deflating a 4-wide rect by 3 leaves left > right, which
  // is_empty reports.
  constexpr Rect inflate(double d) const { return {left - d, top - d, right + d, bottom + d}; }
  constexpr Rect deflate(double d) const { return inflate(-d); }
  // Half-open like Size::contains: the right and bottom edges are outside.
  constexpr bool contains(Offset p) const {
    return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom;
  }
  constexpr bool is_empty() const { return left >= right || top >= bottom; }
  // Disjoint rects give a result with left >= right or top >= bottom, which is_empty reports as
  // empty.
  constexpr Rect intersect(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  constexpr bool operator==(const Rect&) const = default;
  std::string to_string() const;
};

struct Radius {
  double x = 0, y = 0;
  constexpr Radius() = default;
  constexpr Radius(double rx, double ry) : x(rx), y(ry) {}
  static constexpr Radius circular(double r) { return {r, r}; }
  constexpr bool operator==(const Radius&) const = default;
};

struct RRect {
  Rect rect;
  Radius tl, tr, br, bl;
  // True only when all four corner radii are zero on both axes.
  constexpr bool is_rect() const {
    return tl == Radius{} && tr == Radius{} && br == Radius{} && bl == Radius{};
  }
  // A shift moves the rect and leaves the radii unchanged.
  constexpr RRect shift(Offset o) const { return {rect.shift(o), tl, tr, br, bl}; }
  constexpr bool operator==(const RRect&) const = default;
};

// 2D affine transform (x' = a x + c y + e, y' = b x + d y + f).
struct Matrix {
  // Identity by default. (a, b) is where the x unit vector lands, (c, d) the y one, and (e, f) is
  // the translation.
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    // rotation(pi / 2) maps (1, 0) to (0, 1), up to rounding.
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this * o: apply o first, then this.
  Matrix operator*(const Matrix& o) const {
    // For example, translation(5, 0) * scaling(2, 2) scales first and then moves, so (1, 1)
    // becomes (7, 2).
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
  Offset apply(Offset p) const { return {a * p.dx + c * p.dy + e, b * p.dx + d * p.dy + f}; }
  // The factor by which areas scale; it is zero when the transform flattens the plane to a line or
  // a point.
  double determinant() const { return a * d - b * c; }
  // False when the matrix cannot be inverted (degenerate scale).
  bool invert(Matrix& out) const;
  // Exact comparison: rotation(2 * pi) has a tiny nonzero b from rounding and so is not identity.
  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  bool operator==(const Matrix&) const = default;
};

}  // namespace velmora::ui
