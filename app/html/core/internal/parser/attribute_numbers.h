// Numbers read from HTML attributes (cellspacing, colspan and the like).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "html/dom/node.h"

namespace velmora::html {

// The attribute's text as a decimal (or 0x-prefixed) integer, surrounding white space allowed;
// none when the attribute is absent or its text is not such a number.
std::optional<std::int64_t> tryParseIntFromMap(std::span<const Attribute> attributes,
                                               std::string_view name);

// The attribute's text as a finite real number; none otherwise.
std::optional<double> tryParseDoubleFromMap(std::span<const Attribute> attributes,
                                            std::string_view name);

// `v` brought into [lo, hi] before it becomes an int, so no markup number overflows a
// conversion or an addition made with it.
constexpr int clampToInt(std::int64_t v, int lo, int hi) {
  return int(std::clamp<std::int64_t>(v, lo, hi));
}
// The same for a real number; NaN gives `lo`.
inline int clampToInt(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return int(v);
}

}  // namespace velmora::html
