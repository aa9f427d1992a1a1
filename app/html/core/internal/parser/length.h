// CSS lengths and length boxes (margin, padding) from the CSS parser's terms.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "html/core/data/css_length.h"
#include "html/core/data/css_length_box.h"
#include "html/css/declaration.h"

namespace velmora::html {

// em, px, pt, a percentage, a bare 0 (0 px) or "auto"; other units and bare numbers give none.
std::optional<CssLength> tryParseCssLength(const css::Term& expression);

// Whether the term stands for the shared zero length of an unset corner: a bare 0, or a term
// that is no length at all.
bool isSharedZeroLength(const css::Term& expression);

// The box that the declarations named `prefix` ("margin", "padding") and `prefix`-side give,
// the last declaration of a side winning; none when no declaration made one.
std::optional<CssLengthBox> tryParseCssLengthBox(const std::vector<css::Declaration>& declarations,
                                                 std::string_view prefix);

}  // namespace velmora::html
