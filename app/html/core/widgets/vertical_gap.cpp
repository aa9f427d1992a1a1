/*
 * Sizes a childless box to the narrowest allowed width and its fixed height.
 */
#include "html/core/widgets/vertical_gap.h"

namespace velmora::html {

void RenderVerticalGap::setHeight(double height) {
  if (height == height_) return;
  height_ = height;
  mark_needs_layout();
}

ui::Size RenderVerticalGap::measure(const ui::BoxConstraints& c) const {
  // A gap of 20 under a maximum height of 10 comes out 10 high.
  return ui::BoxConstraints{0, ui::kInfinity, height_, height_}.enforce(c).constrain({0, 0});
}

}  // namespace velmora::html
