/*
 * Defines the BoxConstraints members kept out of the header: the ratio-keeping constrain and the
 * debug text.
 */
#include "ui/rendering/box_constraints.h"

#include <cstdio>

namespace velmora::ui {

Size BoxConstraints::constrain_size_and_attempt_to_preserve_aspect_ratio(Size s) const {
  if (is_tight()) return smallest();
  double w = s.width, h = s.height;
  // Zero or negative sizes have no usable ratio, so they are only clamped.
  if (w <= 0 || h <= 0) return constrain(s);
  double ratio = w / h;
  // Each bound in turn scales the other side by the ratio. Example: max 100x100 and s 200x50 give
  // ratio 4, so width 100 and height 25.
  if (w > max_width) {
    w = max_width;
    h = w / ratio;
  }
  if (h > max_height) {
    h = max_height;
    w = h * ratio;
  }
  if (w < min_width) {
    w = min_width;
    h = w / ratio;
  }
  if (h < min_height) {
    h = min_height;
    w = h * ratio;
  }
  return constrain({w, h});
}

std::string BoxConstraints::to_string() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "BoxConstraints(%g<=w<=%g, %g<=h<=%g)", min_width, max_width,
                min_height, max_height);
  return buf;
}

}  // namespace velmora::ui
