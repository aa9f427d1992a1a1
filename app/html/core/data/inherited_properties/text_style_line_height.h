// The CSS line height of the text; none stands for "normal".
#pragma once

#include <optional>

#include "html/core/data/css_length.h"

namespace velmora::html {

struct TextStyleLineHeight {
  std::optional<CssLength> value;
  bool operator==(const TextStyleLineHeight&) const = default;
};

}  // namespace velmora::html
