// One rounded corner: horizontal and vertical radius lengths.
#pragma once

#include "html/core/data/css_length.h"

namespace velmora::html {

struct CssRadius {
  CssLength x = kCssLengthZero;
  CssLength y = kCssLengthZero;
  constexpr bool operator==(const CssRadius&) const = default;
};

}  // namespace velmora::html
