/*
 * Turns the UI's double-based geometry and Paint values into the platform table's float structs
 * and forwards each Canvas call, with the canvas handle, to the function table the canvas holds.
 * Each draw that takes a Paint first builds a PaintHolder on the stack, so any gradient arrays it
 * points to live exactly as long as that one table call. Path only records verbs and points, and
 * view() hands the table pointers into those arrays without copying them.
 */
#include "ui/painting/canvas.h"

#include "ui/painting/image.h"
#include "ui/painting/paragraph.h"

namespace velmora::ui {

vui_rect to_vui(const Rect& r) {
  return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

// Corner radii go in the order top-left, top-right, bottom-right, bottom-left, each as an x value
// then a y value.
vui_rrect to_vui(const RRect& r) {
  return {to_vui(r.rect),
          {float(r.tl.x), float(r.tl.y), float(r.tr.x), float(r.tr.y), float(r.br.x), float(r.br.y),
           float(r.bl.x), float(r.bl.y)}};
}

// Converts a Paint to the table's struct; owns the gradient arrays for the call's duration.
struct Canvas::PaintHolder {
  vui_paint paint{};
  vui_gradient gradient{};
  std::vector<vui_color> colors;
  std::vector<float> stops;

  // paint.gradient, gradient.colors and gradient.stops point into this holder, so h.paint is valid
  // only while the holder lives, which each draw method keeps within its own body.
  explicit PaintHolder(const Paint& p) {
    paint.struct_size = sizeof paint;
    paint.color = p.color.argb;
    paint.style = p.style == PaintingStyle::kStroke ? VUI_PAINT_STROKE : VUI_PAINT_FILL;
    paint.stroke_width = float(p.stroke_width);
    paint.stroke_cap = int32_t(p.stroke_cap);
    paint.stroke_join = int32_t(p.stroke_join);
    paint.anti_alias = p.anti_alias ? 1 : 0;
    paint.filter_quality = p.filter_quality;
    // A gradient with fewer than two colours is dropped, and the paint then draws with its plain
    // colour.
    if (p.gradient && p.gradient->colors.size() >= 2) {
      const Gradient& g = *p.gradient;
      const Rect& r = p.shader_rect;
      for (Color c : g.colors) colors.push_back(c.argb);
      for (double s : g.stops) stops.push_back(float(s));
      gradient.struct_size = sizeof gradient;
      gradient.kind = g.kind == Gradient::Kind::kRadial ? VUI_GRADIENT_RADIAL : VUI_GRADIENT_LINEAR;
      Offset b = r.top_left() + g.begin.along_size(r.size());
      Offset e = r.top_left() + g.end.along_size(r.size());
      Offset c = r.top_left() + g.center.along_size(r.size());
      gradient.start = {float(b.dx), float(b.dy)};
      gradient.end = {float(e.dx), float(e.dy)};
      gradient.center = {float(c.dx), float(c.dy)};
      // The radius is a fraction of the shader rect's shorter side: 0.5 over a 200 by 100 rect
      // gives 50.
      gradient.radius = float(g.radius * std::min(r.width(), r.height()));
      gradient.tile_mode = int32_t(g.tile_mode);
      gradient.stop_count = int32_t(colors.size());
      gradient.colors = colors.data();
      // Stops are passed only when there is one per colour; otherwise the table gets null, which
      // is also what an empty stop list produces.
      gradient.stops = stops.size() == colors.size() ? stops.data() : nullptr;
      paint.gradient = &gradient;
    }
  }
};

// Verbs and points are parallel streams: move and line add one point, quad two, cubic three and
// close none, so a reader of view() walks the points by verb.
Path& Path::move_to(double x, double y) {
  verbs_.push_back(VUI_PATH_MOVE);
  points_.push_back({float(x), float(y)});
  return *this;
}
Path& Path::line_to(double x, double y) {
  verbs_.push_back(VUI_PATH_LINE);
  points_.push_back({float(x), float(y)});
  return *this;
}
Path& Path::quad_to(double cx, double cy, double x, double y) {
  verbs_.push_back(VUI_PATH_QUAD);
  points_.push_back({float(cx), float(cy)});
  points_.push_back({float(x), float(y)});
  return *this;
}
Path& Path::cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  verbs_.push_back(VUI_PATH_CUBIC);
  points_.push_back({float(c1x), float(c1y)});
  points_.push_back({float(c2x), float(c2y)});
  points_.push_back({float(x), float(y)});
  return *this;
}
Path& Path::close() {
  verbs_.push_back(VUI_PATH_CLOSE);
  return *this;
}
// Starts a new contour at the top-left corner and closes it, so the rectangle never joins a
// contour drawn before it.
Path& Path::add_rect(const Rect& r) {
  return move_to(r.left, r.top)
      .line_to(r.right, r.top)
      .line_to(r.right, r.bottom)
      .line_to(r.left, r.bottom)
      .close();
}
// The pointers refer to the path's own vectors and stay valid only until the path is next changed
// or destroyed.
vui_path Path::view() const {
  return {int32_t(verbs_.size()), verbs_.data(), int32_t(points_.size()), points_.data(),
          fill_rule_ == FillRule::kEvenOdd ? VUI_FILL_EVENODD : VUI_FILL_NONZERO};
}

void Canvas::save_layer_alpha(const std::optional<Rect>& bounds, int alpha) {
  vui_rect r = bounds ? to_vui(*bounds) : vui_rect{};
  // With no bounds the table gets null. Alpha is clamped before it is narrowed, so 300 becomes 255
  // and -5 becomes 0 rather than wrapping.
  api_->save_layer_alpha(c_, bounds ? &r : nullptr, uint8_t(std::clamp(alpha, 0, 255)));
}

void Canvas::transform(const Matrix& m) {
  vui_transform t{float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f)};
  api_->concat(c_, &t);
}

void Canvas::clip_rect(const Rect& r, bool aa) {
  vui_rect v = to_vui(r);
  api_->clip_rect(c_, &v, aa);
}
void Canvas::clip_rrect(const RRect& r, bool aa) {
  vui_rrect v = to_vui(r);
  api_->clip_rrect(c_, &v, aa);
}
void Canvas::draw_rect(const Rect& r, const Paint& p) {
  PaintHolder h(p);
  vui_rect v = to_vui(r);
  api_->draw_rect(c_, &v, &h.paint);
}
void Canvas::draw_rrect(const RRect& r, const Paint& p) {
  PaintHolder h(p);
  vui_rrect v = to_vui(r);
  api_->draw_rrect(c_, &v, &h.paint);
}
void Canvas::draw_circle(Offset c, double radius, const Paint& p) {
  PaintHolder h(p);
  api_->draw_circle(c_, float(c.dx), float(c.dy), float(radius), &h.paint);
}
void Canvas::draw_oval(const Rect& r, const Paint& p) {
  PaintHolder h(p);
  vui_rect v = to_vui(r);
  api_->draw_oval(c_, &v, &h.paint);
}
void Canvas::draw_line(Offset a, Offset b, const Paint& p) {
  PaintHolder h(p);
  api_->draw_line(c_, {float(a.dx), float(a.dy)}, {float(b.dx), float(b.dy)}, &h.paint);
}
void Canvas::draw_path(const Path& path, const Paint& p) {
  PaintHolder h(p);
  vui_path v = path.view();
  api_->draw_path(c_, &v, &h.paint);
}
// Takes a sigma, not a blur radius; BoxShadow::blur_sigma does that conversion.
void Canvas::draw_shadow(const RRect& r, Color color, double blur_sigma) {
  vui_rrect v = to_vui(r);
  api_->draw_shadow(c_, &v, color.argb, float(blur_sigma));
}
void Canvas::draw_image_rect(const Image& image, const Rect& src, const Rect& dst, const Paint& p) {
  PaintHolder h(p);
  vui_rect s = to_vui(src), d = to_vui(dst);
  api_->draw_image_rect(c_, image.handle(), &s, &d, &h.paint);
}
void Canvas::draw_paragraph(const Paragraph& paragraph, Offset at) {
  api_->draw_paragraph(c_, paragraph.handle(), float(at.dx), float(at.dy));
}

}  // namespace velmora::ui
