/*
 * Converts between RGB Color and HsvColor with the usual hexcone formulas; alpha passes through,
 * clamped to 0..255 on the way back.
 */
#include "ui/pickers/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

HsvColor HsvColor::from_color(Color c) {
  const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double delta = max - min;
  double hue = 0;
  // Greys have no hue and keep 0; black also gets saturation 0 below instead of a division by a
  // zero max.
  if (delta > 0) {
    if (max == r) {
      hue = 60 * std::fmod((g - b) / delta, 6.0);
    } else if (max == g) {
      hue = 60 * ((b - r) / delta + 2);
    } else {
      hue = 60 * ((r - g) / delta + 4);
    }
    // fmod keeps the sign, so red-dominant colours with blue above green come out negative and are
    // shifted up by 360.
    if (hue < 0) hue += 360;
  }
  return {hue, max > 0 ? delta / max : 0, max, c.alpha()};
}

Color HsvColor::to_color() const {
  // 360 wraps to 0, so the sector index stays within 0..5.
  const double h = std::fmod(std::clamp(hue, 0.0, 360.0), 360.0);
  const double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(value, 0.0, 1.0);
  const double chroma = v * s;
  const double x = chroma * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
  const double m = v - chroma;
  double r = 0, g = 0, b = 0;
  switch (int(h / 60)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  // Example: hue 120, s 1, v 1 is sector 2 with chroma 1, x 0 and m 0, giving 0, 255, 0.
  auto channel = [m](double c) { return int(std::lround((c + m) * 255)); };
  return Color::from_argb(std::clamp(alpha, 0, 255), channel(r), channel(g), channel(b));
}

}  // namespace velmora::ui
