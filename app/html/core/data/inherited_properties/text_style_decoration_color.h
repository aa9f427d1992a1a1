// The colour of text decoration lines (underline and the like).
#pragma once

#include "html/core/data/css_color.h"

namespace velmora::html {

struct TextStyleDecorationColor {
  CssColor color = CssColor::currentcolor();
  bool operator==(const TextStyleDecorationColor&) const = default;
};

}  // namespace velmora::html
