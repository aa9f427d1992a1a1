// CSS borders and corner radii from an element's declarations.
#pragma once

#include <vector>

#include "html/core/data/css_border.h"
#include "html/css/declaration.h"

namespace velmora::html {

// The border that the "border*" declarations give, in order (the empty border when there are
// none). Callers keep the result per element: it is computed from all declarations at once.
CssBorder tryParseBorder(const std::vector<css::Declaration>& declarations);

}  // namespace velmora::html
