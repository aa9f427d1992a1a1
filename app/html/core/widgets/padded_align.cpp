/*
 * Pads and aligns a single child in one render box. The constraints are deflated by the padding,
 * the child is laid out loosely inside, alignedSize picks the area it is aligned within, and the
 * box is that area plus the padding. Dry layout repeats the sizing without placing the child.
 */
#include "html/core/widgets/padded_align.h"

#include <algorithm>

namespace velmora::html {

using ui::BoxConstraints;
using ui::Size;

void RenderPaddedAlign::set(ui::EdgeInsets padding, ui::Alignment alignment,
                            std::optional<double> widthFactor, std::optional<double> heightFactor) {
  // The factors are compared as optionals, so an absent factor and an explicit 1 count as
  // different even though both multiply by 1.
  if (padding == padding_ && alignment == alignment_ && widthFactor == this->widthFactor() &&
      heightFactor == this->heightFactor()) {
    return;
  }
  padding_ = padding;
  alignment_ = alignment;
  setFactors(widthFactor, heightFactor);
  mark_needs_layout();
}

void RenderPaddedAlign::setFactors(std::optional<double> widthFactor,
                                   std::optional<double> heightFactor) {
  hasWidthFactor_ = widthFactor.has_value();
  widthFactor_ = widthFactor.value_or(1);
  hasHeightFactor_ = heightFactor.has_value();
  heightFactor_ = heightFactor.value_or(1);
}

Size RenderPaddedAlign::alignedSize(const BoxConstraints& inner, std::optional<Size> child) const {
  // An axis shrinks to the child when a factor is given or its bound is infinite; otherwise it
  // asks for infinity, which constrain clamps to the inner maximum so the area fills the room. A
  // child 80 wide with factor 1.5 asks for 120.
  const bool shrinkW = hasWidthFactor_ || !inner.has_bounded_width();
  const bool shrinkH = hasHeightFactor_ || !inner.has_bounded_height();
  // Without a child a shrinking axis asks for 0, which the inner minimum may raise.
  if (!child) return inner.constrain({shrinkW ? 0 : ui::kInfinity, shrinkH ? 0 : ui::kInfinity});
  return inner.constrain({shrinkW ? child->width * widthFactor_ : ui::kInfinity,
                          shrinkH ? child->height * heightFactor_ : ui::kInfinity});
}

void RenderPaddedAlign::perform_layout() {
  const BoxConstraints& c = constraints();
  const BoxConstraints inner = c.deflate(padding_);
  std::optional<Size> childSize;
  if (child_) {
    // Loosened so the child can be smaller than the area it is aligned in.
    child_->layout(inner.loosen(), true);
    childSize = child_->size();
  }
  const Size aligned = alignedSize(inner, childSize);
  if (child_) {
    // Measured from the padding's top-left corner, so the alignment works inside the padding only.
    child_->parent_data_as<ui::BoxParentData>().offset =
        padding_.top_left() + alignment_.along_offset(aligned, *childSize);
  }
  set_size(
      c.constrain({padding_.horizontal() + aligned.width, padding_.vertical() + aligned.height}));
}

Size RenderPaddedAlign::compute_dry_layout(const BoxConstraints& c) {
  const BoxConstraints inner = c.deflate(padding_);
  std::optional<Size> childSize;
  if (child_) childSize = child_->get_dry_layout(inner.loosen());
  const Size aligned = alignedSize(inner, childSize);
  return c.constrain({padding_.horizontal() + aligned.width, padding_.vertical() + aligned.height});
}

// The height is cut by the vertical padding, floored at 0, before the child is asked, and its
// answer is scaled by the factor.
double RenderPaddedAlign::compute_min_intrinsic_width(double h) {
  const double inner = std::max(0.0, h - padding_.vertical());
  return padding_.horizontal() +
         (child_ ? child_->get_min_intrinsic_width(inner) * widthFactor_ : 0);
}
double RenderPaddedAlign::compute_max_intrinsic_width(double h) {
  const double inner = std::max(0.0, h - padding_.vertical());
  return padding_.horizontal() +
         (child_ ? child_->get_max_intrinsic_width(inner) * widthFactor_ : 0);
}
double RenderPaddedAlign::compute_min_intrinsic_height(double w) {
  const double inner = std::max(0.0, w - padding_.horizontal());
  return padding_.vertical() +
         (child_ ? child_->get_min_intrinsic_height(inner) * heightFactor_ : 0);
}
double RenderPaddedAlign::compute_max_intrinsic_height(double w) {
  const double inner = std::max(0.0, w - padding_.horizontal());
  return padding_.vertical() +
         (child_ ? child_->get_max_intrinsic_height(inner) * heightFactor_ : 0);
}

}  // namespace velmora::html
