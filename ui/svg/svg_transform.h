// The SVG transform list: matrix, translate, scale, rotate (with an optional centre), skewX and
// skewY, applied left to right as written.
#pragma once

#include <optional>
#include <string_view>

#include "ui/foundation/geometry.h"

namespace velmora::ui::svg {

// Nothing when the list does not parse (the element then keeps no transform).
std::optional<Matrix> parse_transform(std::string_view text);

}  // namespace velmora::ui::svg
