// Numbers read from HTML attributes (cellspacing, colspan and the like).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "html/dom/node.h"

namespace velmora::html {

// The attribute's text as a decimal (or 0x-prefixed) integer, surrounding white space allowed;
// none when the attribute is absent or its text is not such a number.
std::optional<std::int64_t> tryParseIntFromMap(const std::vector<Attribute>& attributes,
                                               std::string_view name);

// The attribute's text as a finite real number; none otherwise.
std::optional<double> tryParseDoubleFromMap(const std::vector<Attribute>& attributes,
                                            std::string_view name);

}  // namespace velmora::html
