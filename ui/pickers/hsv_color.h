// A colour as hue (0..360 degrees), saturation and value (0..1) with its alpha, the model the
// colour picker's area and sliders edit. Keeping the hue apart from the RGB value means that
// dragging to grey or black and back does not lose it.
#pragma once

#include "ui/painting/color.h"

namespace velmora::ui {

struct HsvColor {
  double hue = 0;
  double saturation = 0;
  double value = 0;
  int alpha = 255;

  static HsvColor from_color(Color c);
  Color to_color() const;
  bool operator==(const HsvColor&) const = default;
};

}  // namespace velmora::ui
