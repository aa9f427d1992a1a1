#include "ui/svg/svg_painter.h"

#include <cmath>

#include "ui/rendering/image_painting.h"

namespace velmora::ui::svg {

namespace {

// A Paint places its gradient by alignments within `shader_rect`. Over this rect an alignment
// is the point itself (and a radius is half of its value), so positions worked out in user
// space pass through unchanged.
constexpr Rect kPassThroughShaderRect{-1, -1, 1, 1};

class Painter {
 public:
  Painter(Canvas& canvas, Color current) : canvas_(canvas), current_(current) {}

  void node(const SvgNode& n) {
    if (n.opacity <= 0) return;
    const bool transformed = !n.transform.is_identity();
    if (transformed) {
      canvas_.save();
      canvas_.transform(n.transform);
    }
    if (n.kind == SvgNode::Kind::kGroup) {
      const bool layer = n.opacity < 1 && !n.children.empty();
      if (layer) canvas_.save_layer_alpha(std::nullopt, int(std::lround(n.opacity * 255)));
      for (const SvgNode& c : n.children) node(c);
      if (layer) canvas_.restore();
    } else {
      shape(n.shape, n.opacity);
    }
    if (transformed) canvas_.restore();
  }

 private:
  void shape(const SvgShape& s, double opacity) {
    if (!s.visible) return;
    const bool fills = !s.fill.is_none(), strokes = !s.stroke.is_none() && s.stroke_width > 0;
    // Fill and stroke overlap: an opacity of the whole shape needs a layer, else it can go
    // into the paint.
    const bool layer = opacity < 1 && fills && strokes;
    if (layer) canvas_.save_layer_alpha(std::nullopt, int(std::lround(opacity * 255)));
    const double alpha = layer ? 1 : opacity;
    if (fills) draw(s, s.fill, s.fill_opacity * alpha, false);
    if (strokes) draw(s, s.stroke, s.stroke_opacity * alpha, true);
    if (layer) canvas_.restore();
  }

  Paint base_paint(const SvgShape& s, bool stroke) const {
    Paint p;
    if (stroke) {
      p.style = PaintingStyle::kStroke;
      p.stroke_width = s.stroke_width;
      p.stroke_cap = s.stroke_cap;
      p.stroke_join = s.stroke_join;
    }
    return p;
  }

  void draw(const SvgShape& s, const SvgPaint& paint, double opacity, bool stroke) {
    if (opacity <= 0) return;
    Paint p = base_paint(s, stroke);
    if (paint.kind != SvgPaint::Kind::kGradient) {
      Color c = paint.kind == SvgPaint::Kind::kCurrentColor ? current_ : paint.color;
      p.color = c.with_opacity(c.opacity() * opacity);
      canvas_.draw_path(s.path.to_path(s.fill_rule), p);
      return;
    }
    const SvgGradient& g = *paint.gradient;
    Matrix space = g.transform;
    if (g.bounding_box_units) {
      Rect box = s.path.bounds();
      // Bounding-box units over a box without area place nothing.
      if (box.width() <= 0 || box.height() <= 0) return;
      space = Matrix{box.width(), 0, 0, box.height(), box.left, box.top} * space;
    }
    Matrix inverse;
    if (!space.invert(inverse)) return;

    Gradient shader;
    shader.tile_mode = g.spread;
    for (const GradientStop& stop : g.stops) {
      shader.colors.push_back(stop.color);
      shader.stops.push_back(stop.offset);
    }
    p.color = colors::kBlack.with_opacity(opacity);
    p.shader_rect = kPassThroughShaderRect;
    auto solid_last = [&]() {
      Paint solid = base_paint(s, stroke);
      Color last = g.stops.back().color;
      solid.color = last.with_opacity(last.opacity() * opacity);
      canvas_.draw_path(s.path.to_path(s.fill_rule), solid);
    };

    if (g.kind == SvgGradient::Kind::kLinear) {
      // A linear gradient stays linear under any affine map: its value is an affine function
      // of the user-space point, f(p) = w . p + k, so it runs from a point where f is 0 to that
      // point plus w / |w|^2, where f is 1.
      Offset d = g.end - g.start;
      double dd = d.dx * d.dx + d.dy * d.dy;
      if (dd <= 0) return solid_last();
      Offset w{(inverse.a * d.dx + inverse.b * d.dy) / dd,
               (inverse.c * d.dx + inverse.d * d.dy) / dd};
      double ww = w.dx * w.dx + w.dy * w.dy;
      if (ww <= 0) return solid_last();
      Offset a = space.apply(g.start);
      Offset b = a + w * (1 / ww);
      shader.kind = Gradient::Kind::kLinear;
      shader.begin = {a.dx, a.dy};
      shader.end = {b.dx, b.dy};
      p.gradient = std::move(shader);
      canvas_.draw_path(s.path.to_path(s.fill_rule), p);
      return;
    }

    if (g.radius <= 0) return solid_last();
    shader.kind = Gradient::Kind::kRadial;
    const double det = std::abs(space.determinant());
    const bool similarity =
        std::abs(space.a - space.d) < 1e-9 && std::abs(space.b + space.c) < 1e-9;
    if (similarity) {
      Offset c = space.apply(g.center);
      shader.center = {c.dx, c.dy};
      shader.radius = g.radius * std::sqrt(det) / 2;
      p.gradient = std::move(shader);
      canvas_.draw_path(s.path.to_path(s.fill_rule), p);
      return;
    }
    // Stretched: draw in the gradient's own space, where it is a circle, with the outline
    // mapped back. A stroke's width is kept on average.
    shader.center = {g.center.dx, g.center.dy};
    shader.radius = g.radius / 2;
    p.gradient = std::move(shader);
    if (stroke) p.stroke_width = s.stroke_width / std::sqrt(det);
    canvas_.save();
    canvas_.transform(space);
    canvas_.draw_path(s.path.transformed(inverse).to_path(s.fill_rule), p);
    canvas_.restore();
  }

  Canvas& canvas_;
  Color current_;
};

}  // namespace

void paint_svg_viewport(Canvas& canvas, const SvgDocument& document, Color current_color) {
  Painter painter(canvas, current_color);
  if (document.view_box) {
    canvas.save();
    canvas.transform(view_box_transform(*document.view_box, document.aspect,
                                        Rect::from_offset_size({}, document.size)));
    painter.node(document.root);
    canvas.restore();
  } else {
    painter.node(document.root);
  }
}

void paint_svg(Canvas& canvas, const SvgDocument& document, const Rect& box, BoxFit fit,
               Alignment alignment, Color current_color) {
  if (box.is_empty() || document.size.is_empty()) return;
  FittedSizes f = apply_box_fit(fit, document.size, box.size());
  if (f.destination.is_empty() || f.source.is_empty()) return;
  Offset dst = box.top_left() + alignment.along_offset(box.size(), f.destination);
  Offset src = alignment.along_offset(document.size, f.source);
  canvas.save();
  canvas.clip_rect(Rect::from_offset_size(dst, f.destination).intersect(box));
  canvas.transform(Matrix::translation(dst.dx, dst.dy) *
                   Matrix::scaling(f.destination.width / f.source.width,
                                   f.destination.height / f.source.height) *
                   Matrix::translation(-src.dx, -src.dy));
  paint_svg_viewport(canvas, document, current_color);
  canvas.restore();
}

}  // namespace velmora::ui::svg
