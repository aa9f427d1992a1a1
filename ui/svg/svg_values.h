// Scanning of SVG attribute values: numbers in the SVG grammar ("1e-3", ".5.5" is two numbers),
// number lists with comma or space separators, and lengths with their units.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace velmora::ui::svg {

// Reads a number at `pos` (after optional whitespace); advances past it. Nothing on failure,
// with `pos` unchanged.
std::optional<double> scan_number(std::string_view s, std::size_t& pos);
// Skips whitespace and at most one comma (with whitespace around it).
void skip_separator(std::string_view s, std::size_t& pos);
void skip_spaces(std::string_view s, std::size_t& pos);
bool is_svg_space(char c);
std::string_view trim(std::string_view s);

// The whole value as one number; nothing when anything but whitespace follows it.
std::optional<double> parse_number(std::string_view s);
// Numbers until the first thing that is not one.
std::vector<double> parse_number_list(std::string_view s);

struct Length {
  enum class Unit { kNumber, kPx, kPercent, kEm, kEx, kPt, kPc, kMm, kCm, kIn };
  double value = 0;
  Unit unit = Unit::kNumber;
  // In user units; a percentage is of `percent_base`.
  double resolve(double percent_base, double font_size = 16) const;
};
std::optional<Length> parse_length(std::string_view s);

}  // namespace velmora::ui::svg
