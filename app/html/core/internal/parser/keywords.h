// The small keyword values: decoration line style, text overflow and the maximum line count.
#pragma once

#include <optional>

#include "html/css/declaration.h"
#include "ui/painting/text_direction.h"
#include "ui/painting/text_style.h"

namespace velmora::html {

// "dotted", "dashed", "double" or "solid".
std::optional<ui::TextDecorationStyle> tryParseTextDecorationStyle(const css::Term& expression);

// "clip" or "ellipsis".
std::optional<ui::TextOverflow> tryParseTextOverflow(const css::Term& expression);

// A number rounded up, or -1 (no limit) for "none".
std::optional<int> tryParseMaxLines(const css::Term& expression);

}  // namespace velmora::html
