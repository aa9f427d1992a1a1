/*
 * Converts an integer to upper-case Roman numerals by greedy subtraction over a descending table
 * that includes the subtractive pairs such as CM and IV.
 */
#include "html/core/utils/roman_numerals.h"

namespace velmora::html {

std::optional<std::string> intToRomanNumerals(std::int64_t n) {
  if (n < 1 || n > 3999) return std::nullopt;
  static constexpr struct {
    int value;
    const char* symbol;
  } kDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                 {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                 {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& d : kDigits) {
    // Each symbol repeats while it fits: 1994 takes M, CM, XC and IV, leaving 994, 94, 4 and 0,
    // giving "MCMXCIV".
    for (; n >= d.value; n -= d.value) out += d.symbol;
  }
  return out;
}

}  // namespace velmora::html
