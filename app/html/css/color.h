// Colour values of the renderer's CSS value layer.
#pragma once

#include <cstdint>
#include <optional>

#include "html/css/declaration.h"

namespace velmora::css {

struct Color {
  std::uint32_t argb = 0;      // alpha in the top byte
  bool current_color = false;  // "currentcolor": the inherited text colour, resolved later
};

// The colour a term stands for: rgb()/rgba(), hsl()/hsla(), a hex term of 3, 4, 6 or 8 digits
// (named colours arrive as hex terms), "currentcolor" or "transparent". Anything else gives
// nothing; no error is reported.
std::optional<Color> parse_color(const Term& term);

}  // namespace velmora::css
