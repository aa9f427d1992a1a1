/*
 * Lays out single-child boxes that shift their child. Each perform_layout derives constraints for
 * the child, lays the child out, writes the child's position into its BoxParentData offset, and
 * then sets its own size within the incoming constraints. compute_dry_layout follows the same
 * sizing through get_dry_layout but places nothing. The intrinsic methods query the child in the
 * same way. Every setter returns early on an unchanged value and otherwise calls
 * mark_needs_layout.
 */
#include "ui/rendering/shifted_boxes.h"

#include <cmath>

namespace velmora::ui {

// ---- padding --------------------------------------------------------------------------------

void RenderPadding::set_padding(const EdgeInsets& p) {
  if (p == padding_) return;
  padding_ = p;
  mark_needs_layout();
}

void RenderPadding::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    // With no child the box is only the padding, clamped to the constraints; padding 8 on every
    // side under loose constraints gives 16 by 16.
    set_size(c.constrain({padding_.horizontal(), padding_.vertical()}));
    return;
  }
  // The child gets the constraints shrunk by the padding, so padding 8 on every side under tight
  // 100 by 100 holds the child to 84 by 84, and the size below comes back to 100 by 100.
  child_->layout(c.deflate(padding_), true);
  child_->parent_data_as<BoxParentData>().offset = padding_.top_left();
  set_size(c.constrain(
      {padding_.horizontal() + child_->size().width, padding_.vertical() + child_->size().height}));
}

Size RenderPadding::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.constrain({padding_.horizontal(), padding_.vertical()});
  Size s = child_->get_dry_layout(c.deflate(padding_));
  return c.constrain({padding_.horizontal() + s.width, padding_.vertical() + s.height});
}

// The given height is first reduced by the vertical padding, never below zero, before the child is
// asked, and the horizontal padding is then added; with h 10 and vertical padding 16 the child is
// asked at 0. The other three intrinsics follow this pattern on their own axes.
double RenderPadding::compute_min_intrinsic_width(double h) {
  double v = padding_.vertical();
  return padding_.horizontal() +
         (child_ ? child_->get_min_intrinsic_width(std::max(0.0, h - v)) : 0);
}
double RenderPadding::compute_max_intrinsic_width(double h) {
  double v = padding_.vertical();
  return padding_.horizontal() +
         (child_ ? child_->get_max_intrinsic_width(std::max(0.0, h - v)) : 0);
}
double RenderPadding::compute_min_intrinsic_height(double w) {
  double hz = padding_.horizontal();
  return padding_.vertical() +
         (child_ ? child_->get_min_intrinsic_height(std::max(0.0, w - hz)) : 0);
}
double RenderPadding::compute_max_intrinsic_height(double w) {
  double hz = padding_.horizontal();
  return padding_.vertical() +
         (child_ ? child_->get_max_intrinsic_height(std::max(0.0, w - hz)) : 0);
}

// ---- positioned (align) ---------------------------------------------------------------------

void RenderPositionedBox::set_alignment(Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  mark_needs_layout();
}

void RenderPositionedBox::set_factors(std::optional<double> w, std::optional<double> h) {
  if (w == width_factor_ && h == height_factor_) return;
  width_factor_ = w;
  height_factor_ = h;
  mark_needs_layout();
}

Size RenderPositionedBox::size_for(const BoxConstraints& c, std::optional<Size> child) const {
  // An axis shrink-wraps the child when it has a factor or its constraint is unbounded; otherwise
  // kInfinity is clamped by constrain, so the box takes the maximum on that axis.
  bool shrink_w = width_factor_ || !c.has_bounded_width();
  bool shrink_h = height_factor_ || !c.has_bounded_height();
  if (!child) return c.constrain({shrink_w ? 0 : kInfinity, shrink_h ? 0 : kInfinity});
  // On a shrinking axis the child's extent is multiplied by the factor, or by 1 without one; a 40
  // wide child with width factor 2 under maximum width 300 gives 80.
  return c.constrain({shrink_w ? child->width * width_factor_.value_or(1) : kInfinity,
                      shrink_h ? child->height * height_factor_.value_or(1) : kInfinity});
}

void RenderPositionedBox::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(size_for(c, std::nullopt));
    return;
  }
  // Loosened constraints let the child be smaller than this box, so the alignment has room to act.
  child_->layout(c.loosen(), true);
  set_size(size_for(c, child_->size()));
  // The offset is computed after set_size because it depends on this box's final size.
  child_->parent_data_as<BoxParentData>().offset = alignment_.along_offset(size(), child_->size());
}

Size RenderPositionedBox::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return size_for(c, std::nullopt);
  return size_for(c, child_->get_dry_layout(c.loosen()));
}

double RenderPositionedBox::compute_min_intrinsic_width(double h) {
  // The factor scales the child's intrinsic width; without a child every intrinsic here is 0.
  return child_ ? child_->get_min_intrinsic_width(h) * width_factor_.value_or(1) : 0;
}
double RenderPositionedBox::compute_max_intrinsic_width(double h) {
  return child_ ? child_->get_max_intrinsic_width(h) * width_factor_.value_or(1) : 0;
}
double RenderPositionedBox::compute_min_intrinsic_height(double w) {
  return child_ ? child_->get_min_intrinsic_height(w) * height_factor_.value_or(1) : 0;
}
double RenderPositionedBox::compute_max_intrinsic_height(double w) {
  return child_ ? child_->get_max_intrinsic_height(w) * height_factor_.value_or(1) : 0;
}

// ---- baseline -------------------------------------------------------------------------------

void RenderBaseline::set_baseline(double b, TextBaseline t) {
  if (b == baseline_ && t == type_) return;
  baseline_ = b;
  type_ = t;
  mark_needs_layout();
}

void RenderBaseline::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.smallest());
    return;
  }
  child_->layout(c.loosen(), true);
  // A child that reports no baseline is treated as having it at its bottom edge.
  double child_baseline = child_->get_distance_to_baseline(type_).value_or(child_->size().height);
  // Baseline 20 and a child baseline of 15 give top 5, so the box asks for height 5 plus the
  // child's height.
  double top = baseline_ - child_baseline;
  child_->parent_data_as<BoxParentData>().offset = {0, top};
  set_size(c.constrain({child_->size().width, top + child_->size().height}));
}

Size RenderBaseline::compute_dry_layout(const BoxConstraints& c) {
  // The child's baseline is only known after a real layout; measure with its height instead.
  if (!child_) return c.smallest();
  Size s = child_->get_dry_layout(c.loosen());
  return c.constrain({s.width, std::max(baseline_, s.height)});
}

// ---- fractionally sized ---------------------------------------------------------------------

void RenderFractionallySizedBox::set_factors(std::optional<double> w, std::optional<double> h) {
  if (w == wf_ && h == hf_) return;
  wf_ = w;
  hf_ = h;
  mark_needs_layout();
}

BoxConstraints RenderFractionallySizedBox::inner(const BoxConstraints& c) const {
  BoxConstraints r = c;
  // An axis with a factor becomes tight at that fraction of the incoming maximum, so maximum width
  // 200 and factor 0.5 give a tight width of 100; axes without a factor keep the incoming
  // constraints.
  if (wf_) r.min_width = r.max_width = c.max_width * *wf_;
  if (hf_) r.min_height = r.max_height = c.max_height * *hf_;
  return r;
}

void RenderFractionallySizedBox::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    // Without a child the size is the tightened extent on factored axes and the incoming minimum
    // on the others, then clamped to the incoming constraints.
    set_size(c.constrain(inner(c).constrain({0, 0})));
    return;
  }
  child_->layout(inner(c), true);
  // The child's size is clamped to the incoming constraints, and the child is then aligned inside
  // the result.
  set_size(c.constrain(child_->size()));
  child_->parent_data_as<BoxParentData>().offset = alignment_.along_offset(size(), child_->size());
}

Size RenderFractionallySizedBox::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.constrain(inner(c).constrain({0, 0}));
  return c.constrain(child_->get_dry_layout(inner(c)));
}

}  // namespace velmora::ui
