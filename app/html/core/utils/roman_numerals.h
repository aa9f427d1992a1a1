// Upper-case Roman numerals for list markers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::html {

// The numeral of n from 1 to 3999 ("MMMCMXCIX"), none outside that range.
std::optional<std::string> intToRomanNumerals(std::int64_t n);

}  // namespace velmora::html
