// SVG and CSS colour values: "#rgb", "#rrggbb" (and the forms with alpha), "rgb()"/"rgba()"
// with numbers or percentages, "transparent" and the CSS colour keywords.
#pragma once

#include <optional>
#include <string_view>

#include "ui/painting/color.h"

namespace velmora::ui::svg {

std::optional<Color> parse_color(std::string_view text);

}  // namespace velmora::ui::svg
