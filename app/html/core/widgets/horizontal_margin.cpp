/*
 * Lays out one child between a left and a right margin, where an infinite margin takes a share of
 * the free width. The setters ask for a new layout only on a real change. perform_layout and
 * compute_dry_layout share childConstraints and sizeFor, so a dry layout reports the size a real
 * one would. The intrinsic widths count only the finite margins.
 */
#include "html/core/widgets/horizontal_margin.h"

#include <cmath>

namespace velmora::html {

using ui::BoxConstraints;
using ui::Size;

namespace {
// An infinite (auto) margin adds nothing when sizes are summed or constraints deflated.
double finiteOrZero(double v) {
  return std::isfinite(v) ? v : 0;
}
// A change between two not-a-number values still counts.
bool changed(double a, double b) {
  return !(a == b) || std::isnan(a) || std::isnan(b);
}
}  // namespace

// Relayout only when the value really differs, so rebuilding with the same margins costs nothing.
void RenderHorizontalMargin::setLeft(double v) {
  if (!changed(left_, v)) return;
  left_ = v;
  mark_needs_layout();
}

void RenderHorizontalMargin::setRight(double v) {
  if (!changed(right_, v)) return;
  right_ = v;
  mark_needs_layout();
}

double RenderHorizontalMargin::marginsOrZero() const {
  return finiteOrZero(left_) + finiteOrZero(right_);
}

BoxConstraints RenderHorizontalMargin::childConstraints(const BoxConstraints& c) const {
  return c.deflate(ui::EdgeInsets{finiteOrZero(left_), 0, finiteOrZero(right_), 0});
}

Size RenderHorizontalMargin::sizeFor(const BoxConstraints& c, Size child) const {
  double width;
  // With a bounded width and an auto margin, the box takes the whole width so the auto margin has
  // room to fill; otherwise it hugs the child plus the finite margins.
  if (!std::isfinite(c.max_width) || (std::isfinite(left_) && std::isfinite(right_))) {
    width = child.width + marginsOrZero();
  } else {
    width = c.max_width;
  }
  return c.constrain({width, child.height});
}

void RenderHorizontalMargin::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.constrain({marginsOrZero(), 0}));
    return;
  }
  child_->layout(childConstraints(c), true);
  const Size s = sizeFor(c, child_->size());
  set_size(s);

  // Example: width 300, child 100, both margins infinite: free 200, both weights 300, so h is 100
  // and the child is centred. With left 20 and right 30 around a child of 100, the width is 150, h
  // = 50*20/50 = 20 and x is 20.
  const double free = std::max(0.0, s.width - child_->size().width);
  const double lw = std::isfinite(left_) ? left_ : s.width;
  const double rw = std::isfinite(right_) ? right_ : s.width;
  const double sum = lw + rw;
  const double h = sum != 0 ? free * lw / sum : 0;
  // The child never starts further right than a finite left margin.
  const double x = std::min(left_, h);
  child_->parent_data_as<ui::BoxParentData>().offset = {std::isfinite(x) ? x : 0, 0};
}

Size RenderHorizontalMargin::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.constrain({marginsOrZero(), 0});
  return sizeFor(c, child_->get_dry_layout(childConstraints(c)));
}

// Auto margins add no width here, since they only share space that is already free.
double RenderHorizontalMargin::compute_min_intrinsic_width(double h) {
  return (child_ ? child_->get_min_intrinsic_width(h) : 0) + marginsOrZero();
}
double RenderHorizontalMargin::compute_max_intrinsic_width(double h) {
  return (child_ ? child_->get_max_intrinsic_width(h) : 0) + marginsOrZero();
}
double RenderHorizontalMargin::compute_min_intrinsic_height(double w) {
  return child_ ? child_->get_min_intrinsic_height(w) : 0;
}
double RenderHorizontalMargin::compute_max_intrinsic_height(double w) {
  return child_ ? child_->get_max_intrinsic_height(w) : 0;
}

}  // namespace velmora::html
