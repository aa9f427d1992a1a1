// CSS colours from the CSS parser's terms.
#pragma once

#include <optional>

#include "html/core/data/css_color.h"
#include "html/css/declaration.h"

namespace velmora::html {

// rgb()/rgba(), hsl()/hsla(), hexadecimal colours of 3, 4, 6 or 8 digits (named colours arrive
// as 6 digits), "currentcolor" and "transparent"; anything else gives none.
std::optional<CssColor> tryParseColor(const css::Term& expression);

}  // namespace velmora::html
