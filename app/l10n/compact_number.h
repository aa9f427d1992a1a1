#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::app {

// A count in the short form a locale writes it: English "999", "1.2K", "12K", "1.5M", "2B";
// Chinese "9999", "1.2万", "120万", "3.4亿". Two significant digits at most past the unit, a
// trailing ".0" dropped; negative counts keep their sign. Locales other than "zh" write English.
std::string compactNumber(std::int64_t value, std::string_view locale);

}  // namespace velmora::app
