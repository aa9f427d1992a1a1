// The CSS colour keywords.
#pragma once

#include <optional>
#include <string_view>

namespace velmora::css {

// The six hexadecimal digits (lower case, no "#") of one of the 147 named colours, compared
// without regard to ASCII case; nothing for any other word ("transparent" and "currentcolor"
// included, which are not fixed colours of this table).
std::optional<std::string_view> named_color_hex(std::string_view name);

}  // namespace velmora::css
