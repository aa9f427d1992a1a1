/*
 * Lays out ruby as a stack of two children: the base is the first child, and the optional
 * annotation, the second child, sits above it. Both are centred horizontally within the wider of
 * the two widths. Real layout, dry layout and intrinsic sizes all follow the same rule: the width
 * is the maximum of the two and the height is their sum. The baseline is the base's own baseline,
 * pushed down by the annotation's height.
 */
#include "html/core/widgets/html_ruby.h"

#include <algorithm>

#include "ui/rendering/painting_context.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::Size;

BoxConstraints RenderRuby::annotationConstraints(const BoxConstraints& c, double baseHeight) const {
  BoxConstraints l = c.loosen();
  // The annotation gets whatever height the base leaves, never below 0. For example, a maximum of
  // 30 and a base of 20 leave 10.
  l.max_height = std::max(0.0, l.max_height - baseHeight);
  return l;
}

void RenderRuby::perform_layout() {
  const BoxConstraints& c = constraints();
  ui::RenderBox* b = base();
  if (!b) {
    // Without children, the ruby takes the smallest allowed size.
    set_size(c.smallest());
    return;
  }
  // The base is laid out first because the annotation's height limit depends on the base's height.
  b->layout(c.loosen(), true);
  const Size bs = b->size();
  Size as;
  if (ui::RenderBox* a = annotation()) {
    a->layout(annotationConstraints(c, bs.height), true);
    as = a->size();
  }
  const double w = std::max(bs.width, as.width);
  set_size(c.constrain({w, bs.height + as.height}));
  // The base sits below the annotation and is centred. For example, w = 40 with a base 30 wide
  // puts it at x = 5, y = the annotation's height.
  data(*b).offset = {(w - bs.width) / 2, as.height};
  if (ui::RenderBox* a = annotation()) data(*a).offset = {(w - as.width) / 2, 0};
}

Size RenderRuby::compute_dry_layout(const BoxConstraints& c) {
  ui::RenderBox* b = base();
  if (!b) return c.smallest();
  const Size bs = b->get_dry_layout(c.loosen());
  const Size as =
      annotation() ? annotation()->get_dry_layout(annotationConstraints(c, bs.height)) : Size{};
  return c.constrain({std::max(bs.width, as.width), bs.height + as.height});
}

double RenderRuby::compute_min_intrinsic_width(double h) {
  if (!base()) return 0;
  const double v = base()->get_min_intrinsic_width(h);
  // Base and annotation stack, so the ruby is never narrower than the wider of the two.
  return annotation() ? std::max(v, annotation()->get_min_intrinsic_width(h)) : v;
}
double RenderRuby::compute_max_intrinsic_width(double h) {
  if (!base()) return 0;
  const double v = base()->get_max_intrinsic_width(h);
  return annotation() ? std::max(v, annotation()->get_max_intrinsic_width(h)) : v;
}
double RenderRuby::compute_min_intrinsic_height(double w) {
  if (!base()) return 0;
  return base()->get_min_intrinsic_height(w) +
         (annotation() ? annotation()->get_min_intrinsic_height(w) : 0);
}
double RenderRuby::compute_max_intrinsic_height(double w) {
  if (!base()) return 0;
  return base()->get_max_intrinsic_height(w) +
         (annotation() ? annotation()->get_max_intrinsic_height(w) : 0);
}

std::optional<double> RenderRuby::compute_distance_to_actual_baseline(ui::TextBaseline tb) {
  ui::RenderBox* b = base();
  if (!b) return std::nullopt;
  // The base's baseline is shifted by the base's offset, so it is measured from the ruby's top. A
  // base without a baseline counts as 0.
  return b->offset().dy + b->get_distance_to_actual_baseline(tb).value_or(0);
}

void RenderRuby::paint(ui::PaintingContext& context, ui::Offset offset) {
  paint_children(context, offset);
}

}  // namespace velmora::html
