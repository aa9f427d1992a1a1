// Presentational attributes (font color and face, img width and height, align, dir, valign)
// read as the one kind of value each stands for. What they give is written back as CSS text
// made here, never the attribute's own text, so markup such as color="red;display:none" can
// add no declaration of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom/node.h"

namespace velmora::html {

// One keyword ("center", "rtl", "top"...): letters, digits and "-" only; none otherwise.
std::optional<std::string> attributeKeyword(std::string_view text);

// A colour as CSS reads one value; none when the text is not exactly one colour.
std::optional<std::string> attributeColor(std::string_view text);

// A comma-separated list of family names, each written back as a CSS string; none when no
// name is left.
std::optional<std::string> attributeFontFamilies(std::string_view text);

// The attribute as a number of pixels ("200" gives "200.0px"); none when it is absent or not
// a number.
std::optional<std::string> attributePixels(std::span<const Attribute> attributes,
                                           std::string_view name);

}  // namespace velmora::html
