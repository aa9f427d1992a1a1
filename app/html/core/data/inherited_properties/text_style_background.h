// The background colour painted behind an inline element's text.
#pragma once

#include "html/core/data/css_color.h"

namespace velmora::html {

struct TextStyleBackground {
  CssColor color = CssColor::currentcolor();
  bool operator==(const TextStyleBackground&) const = default;
};

}  // namespace velmora::html
