/*
 * Lays a single child out without the minimum width of the incoming constraints, then sizes the
 * box to those constraints around the child and places it at the left, or at the right when rtl is
 * set. Dry layout repeats the sizing without placing anything, and the intrinsic sizes pass
 * straight through to the child.
 */
#include "html/core/widgets/loose_min_width.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::Size;

namespace {
// Only the minimum width is dropped: a minimum of 300 with a maximum of 500 lets the child be
// anywhere from 0 to 500 wide.
BoxConstraints childConstraints(const BoxConstraints& c) {
  BoxConstraints inner = c;
  inner.min_width = 0;
  return inner;
}
}  // namespace

void RenderLooseMinWidth::setRtl(bool rtl) {
  if (rtl == rtl_) return;
  rtl_ = rtl;
  mark_needs_layout();
}

void RenderLooseMinWidth::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.smallest());
    return;
  }
  child_->layout(childConstraints(c), true);
  const Size s = c.constrain(child_->size());
  set_size(s);
  // In rtl the right edges meet: a box of 300 around a 120-wide child puts it at x 180.
  child_->parent_data_as<ui::BoxParentData>().offset = {rtl_ ? s.width - child_->size().width : 0,
                                                        0};
}

Size RenderLooseMinWidth::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.smallest();
  return c.constrain(child_->get_dry_layout(childConstraints(c)));
}

double RenderLooseMinWidth::compute_min_intrinsic_width(double h) {
  return child_ ? child_->get_min_intrinsic_width(h) : 0;
}
double RenderLooseMinWidth::compute_max_intrinsic_width(double h) {
  return child_ ? child_->get_max_intrinsic_width(h) : 0;
}
double RenderLooseMinWidth::compute_min_intrinsic_height(double w) {
  return child_ ? child_->get_min_intrinsic_height(w) : 0;
}
double RenderLooseMinWidth::compute_max_intrinsic_height(double w) {
  return child_ ? child_->get_max_intrinsic_height(w) : 0;
}

}  // namespace velmora::html
