// The text shadows of an element's text, in the order written.
#pragma once

#include <vector>

#include "html/core/data/css_shadow.h"

namespace velmora::html {

struct TextStyleShadows {
  std::vector<CssShadow> shadows;
  bool operator==(const TextStyleShadows&) const = default;
};

}  // namespace velmora::html
