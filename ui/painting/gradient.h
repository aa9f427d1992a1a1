// Colour gradients used as box backgrounds and paint shaders.
#pragma once

#include <vector>

#include "ui/painting/alignment.h"
#include "ui/painting/color.h"

namespace velmora::ui {

enum class TileMode { kClamp, kRepeat, kMirror };

struct Gradient {
  enum class Kind { kLinear, kRadial };
  Kind kind = Kind::kLinear;
  // Linear: from `begin` to `end` of the painted box. Radial: around `center` with `radius` as a
  // fraction of the box's shorter side.
  Alignment begin = Alignment::center_left(), end = Alignment::center_right();
  Alignment center = Alignment::center();
  double radius = 0.5;
  std::vector<Color> colors;
  std::vector<double> stops;  // empty: evenly spaced
  TileMode tile_mode = TileMode::kClamp;

  static Gradient linear(Alignment b, Alignment e, std::vector<Color> c,
                         std::vector<double> s = {}) {
    Gradient g;
    g.begin = b;
    g.end = e;
    g.colors = std::move(c);
    g.stops = std::move(s);
    return g;
  }
  bool operator==(const Gradient&) const = default;
};

}  // namespace velmora::ui
