// 32-bit ARGB colour value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmora::ui {

struct Color {
  std::uint32_t argb = 0;
  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t v) : argb(v) {}
  // Each channel keeps only its low 8 bits, so 256 becomes 0 and -1 becomes 255 instead of
  // spilling into the next channel.
  static constexpr Color from_argb(int a, int r, int g, int b) {
    return Color((std::uint32_t(a & 0xff) << 24) | (std::uint32_t(r & 0xff) << 16) |
                 (std::uint32_t(g & 0xff) << 8) | std::uint32_t(b & 0xff));
  }
  // The shift alone leaves 8 bits, so alpha needs no mask.
  constexpr int alpha() const { return int(argb >> 24); }
  constexpr int red() const { return int((argb >> 16) & 0xff); }
  constexpr int green() const { return int((argb >> 8) & 0xff); }
  constexpr int blue() const { return int(argb & 0xff); }
  constexpr double opacity() const { return alpha() / 255.0; }
  constexpr Color with_alpha(int a) const { return from_argb(a, red(), green(), blue()); }
  // Clamps to the range 0 to 1 and rounds to the nearest step, so 0.5 gives alpha 128.
  Color with_opacity(double o) const {
    return with_alpha(int(std::lround(std::clamp(o, 0.0, 1.0) * 255)));
  }
  // Only alpha is checked; the RGB bits may hold anything.
  constexpr bool is_transparent() const { return alpha() == 0; }
  constexpr bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color kTransparent{0x00000000};
inline constexpr Color kBlack{0xff000000};
inline constexpr Color kWhite{0xffffffff};
inline constexpr Color kRed{0xfff44336};
inline constexpr Color kGreen{0xff4caf50};
inline constexpr Color kBlue{0xff2196f3};
inline constexpr Color kGrey{0xff9e9e9e};
}  // namespace colors

}  // namespace velmora::ui
