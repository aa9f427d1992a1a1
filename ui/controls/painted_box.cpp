/*
 * Backs PaintedBox with a leaf render box that takes the wanted size, clamped to its constraints,
 * and calls the painter with its own rectangle. Also builds circular arcs from cubic curves, one
 * per quarter turn or less.
 */
#include "ui/controls/painted_box.h"

#include <cmath>
#include <numbers>

#include "ui/rendering/painting_context.h"

namespace velmora::ui {

namespace {

class RenderPaintedBox : public RenderBox {
 public:
  void set(Size size, PaintedBox::Painter painter) {
    // Only a change of size needs a new layout; a new painter needs just a repaint.
    if (!(size == size_)) {
      size_ = size;
      mark_needs_layout();
    }
    painter_ = std::move(painter);
    mark_needs_paint();
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (painter_) painter_(context.canvas(), Rect::from_offset_size(offset, size()));
  }

 protected:
  // The size comes from the constraints alone through compute_dry_layout, while the intrinsic
  // sizes report the wanted size unclamped.
  bool sized_by_parent() const override { return true; }
  Size compute_dry_layout(const BoxConstraints& c) override { return c.constrain(size_); }
  double compute_min_intrinsic_width(double) override { return size_.width; }
  double compute_max_intrinsic_width(double) override { return size_.width; }
  double compute_min_intrinsic_height(double) override { return size_.height; }
  double compute_max_intrinsic_height(double) override { return size_.height; }

 private:
  Size size_;
  PaintedBox::Painter painter_;
};

}  // namespace

std::unique_ptr<RenderBox> PaintedBox::create_render_object(BuildContext& context) const {
  auto r = std::make_unique<RenderPaintedBox>();
  update_render_object(context, *r);
  return r;
}

void PaintedBox::update_render_object(BuildContext&, RenderBox& r) const {
  static_cast<RenderPaintedBox&>(r).set(args.size, args.painter);
}

void add_arc(Path& path, Offset c, double r, double start, double sweep) {
  // pieces is at least 1, so a zero sweep gives one empty piece instead of a division by zero; a
  // sweep of 3π/2 gives three quarter turns.
  const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2))));
  const double step = sweep / pieces;
  // Control distance of a cubic that follows a circle over `step`.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = start;
  path.move_to(c.dx + r * std::cos(a), c.dy + r * std::sin(a));
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    const double ax = std::cos(a), ay = std::sin(a), bx = std::cos(b), by = std::sin(b);
    path.cubic_to(c.dx + r * (ax - k * ay), c.dy + r * (ay + k * ax), c.dx + r * (bx + k * by),
                  c.dy + r * (by - k * bx), c.dx + r * bx, c.dy + r * by);
    a = b;
  }
}

}  // namespace velmora::ui
