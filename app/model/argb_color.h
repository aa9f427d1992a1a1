#pragma once

#include <cstdint>

namespace velmora::app {

// A colour as the records store it: 32-bit ARGB, alpha in the high byte.
struct ArgbColor {
  uint32_t argb = 0;

  static constexpr ArgbColor transparent() { return {}; }
  constexpr uint8_t alpha() const { return static_cast<uint8_t>(argb >> 24); }
  constexpr uint8_t red() const { return static_cast<uint8_t>(argb >> 16); }
  constexpr uint8_t green() const { return static_cast<uint8_t>(argb >> 8); }
  constexpr uint8_t blue() const { return static_cast<uint8_t>(argb); }
  constexpr bool isTransparent() const { return alpha() == 0; }
  // The value a record stores: 0 (no colour) for any fully transparent colour.
  constexpr uint32_t storedValue() const { return isTransparent() ? 0 : argb; }

  friend constexpr bool operator==(ArgbColor, ArgbColor) = default;
};

}  // namespace velmora::app
