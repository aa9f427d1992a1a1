/*
 * Keeps a decoration, its position and a decoded image on a proxy box, and asks for a repaint only
 * when one of them actually changes. paint draws the decoration either before or after the child's
 * own paint. paint_box_decoration draws shadows, then the colour or gradient fill, then the
 * clipped image, then the border, all over a shape that is a rectangle, a rounded rectangle or a
 * centred circle.
 */
#include "ui/rendering/render_decorated_box.h"

#include <cmath>

#include "ui/rendering/image_painting.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void RenderDecoratedBox::set_decoration(BoxDecoration d) {
  // An equal value returns early, so setting the same decoration again causes no repaint.
  if (d == decoration_) return;
  decoration_ = std::move(d);
  mark_needs_paint();
}
void RenderDecoratedBox::set_position(DecorationPosition p) {
  if (p == position_) return;
  position_ = p;
  mark_needs_paint();
}
void RenderDecoratedBox::set_image(ImagePtr image) {
  if (image == image_) return;
  image_ = std::move(image);
  mark_needs_paint();
}

bool RenderDecoratedBox::hit_test_self(Offset position) {
  // A circle hits only inside the inscribed circle. For a 100×40 box, r is 20 around (50,20):
  // (50,0) hits and (10,20) misses. Every other shape hits across the whole box.
  if (decoration_.shape == BoxShape::kCircle) {
    Offset c = Rect::from_offset_size({}, size()).center();
    double r = std::min(size().width, size().height) / 2;
    Offset d = position - c;
    return d.dx * d.dx + d.dy * d.dy <= r * r;
  }
  return true;
}

void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  Rect rect = Rect::from_offset_size(offset, size());
  if (position_ == DecorationPosition::kBackground)
    paint_box_decoration(context.canvas(), rect, decoration_, image_.get());
  RenderProxyBox::paint(context, offset);
  if (position_ == DecorationPosition::kForeground)
    paint_box_decoration(context.canvas(), rect, decoration_, image_.get());
}

namespace {

RRect shape_of(const Rect& rect, const BoxDecoration& d) {
  if (d.shape == BoxShape::kCircle) {
    // The circle is centred, and its diameter is the shorter side.
    double r = std::min(rect.width(), rect.height()) / 2;
    Offset c = rect.center();
    return BorderRadius::circular(r).to_rrect(Rect(c.dx - r, c.dy - r, c.dx + r, c.dy + r));
  }
  return d.border_radius ? d.border_radius->to_rrect(rect) : RRect{rect};
}

RRect inflate(const RRect& r, double by) {
  auto grow = [by](Radius x) {
    // Square corners stay square. Rounded corners grow with the rectangle and are clamped at zero
    // when it shrinks.
    return x == Radius{} ? x : Radius{std::max(0.0, x.x + by), std::max(0.0, x.y + by)};
  };
  return {r.rect.inflate(by), grow(r.tl), grow(r.tr), grow(r.br), grow(r.bl)};
}

void fill_shape(Canvas& canvas, const RRect& shape, bool circle, const Paint& p) {
  if (circle) {
    canvas.draw_circle(shape.rect.center(), shape.rect.width() / 2, p);
  } else if (shape.is_rect()) {
    canvas.draw_rect(shape.rect, p);
  } else {
    canvas.draw_rrect(shape, p);
  }
}

}  // namespace

void paint_box_decoration(Canvas& canvas, const Rect& rect, const BoxDecoration& d,
                          const Image* image) {
  bool circle = d.shape == BoxShape::kCircle;
  RRect shape = shape_of(rect, d);
  for (const BoxShadow& s : d.box_shadow) {
    // Each shadow is the shape moved by its offset and grown by its spread, drawn before the fill
    // so the fill covers it.
    canvas.draw_shadow(inflate(shape.shift(s.offset), s.spread_radius), s.color, s.blur_sigma());
  }
  if (d.color || d.gradient) {
    Paint p;
    if (d.color) p.color = *d.color;
    if (d.gradient) {
      p.gradient = d.gradient;
      // The gradient is laid out over the whole box rect.
      p.shader_rect = rect;
    }
    fill_shape(canvas, shape, circle, p);
  }
  if (image && d.image) {
    // Clipping happens only when the shape is not a plain rectangle.
    bool clip = circle || !shape.is_rect();
    if (clip) {
      canvas.save();
      canvas.clip_rrect(shape);
    }
    paint_image(canvas, rect, *image, d.image->fit, d.image->alignment);
    if (clip) canvas.restore();
  }
  if (d.border) {
    const Border& b = *d.border;
    if (b.is_uniform()) {
      double w = b.top.painted_width();
      if (w > 0) {
        Paint p = Paint::stroke(b.top.color, w);
        // The stroke is centred on a shape inset by half its width, so it lies inside the rect.
        // For example, w 4 insets by 2 and covers 0 to 4 inside the edge.
        fill_shape(canvas, inflate(shape, -w / 2), circle, p);
      }
    } else {
      // Each side as a band along its edge.
      auto band = [&canvas](const Rect& r, const BorderSide& s) {
        if (s.painted_width() > 0) canvas.draw_rect(r, Paint::fill(s.color));
      };
      // Each band is as thick as its side's painted width and runs the full length of its edge, so
      // bands meet at the corners.
      band(Rect(rect.left, rect.top, rect.right, rect.top + b.top.painted_width()), b.top);
      band(Rect(rect.left, rect.bottom - b.bottom.painted_width(), rect.right, rect.bottom),
           b.bottom);
      band(Rect(rect.left, rect.top, rect.left + b.left.painted_width(), rect.bottom), b.left);
      band(Rect(rect.right - b.right.painted_width(), rect.top, rect.right, rect.bottom), b.right);
    }
  }
}

}  // namespace velmora::ui
