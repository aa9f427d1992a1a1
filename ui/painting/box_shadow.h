#pragma once

#include "ui/foundation/geometry.h"
#include "ui/painting/color.h"

namespace velmora::ui {

// A shadow cast by a box: the box shape moved by `offset`, grown by `spread_radius` and blurred.
struct BoxShadow {
  Color color = colors::kBlack;
  Offset offset;
  double blur_radius = 0;
  double spread_radius = 0;
  // Converts the blur radius to the Gaussian sigma the canvas wants.
  double blur_sigma() const { return blur_radius > 0 ? blur_radius * 0.57735 + 0.5 : 0; }
  bool operator==(const BoxShadow&) const = default;
};

}  // namespace velmora::ui
