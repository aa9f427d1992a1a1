/*
 * Converts a written length to logical pixels against a text style and an optional base, and
 * prints it as a number followed by its unit.
 */
#include "html/core/data/css_length.h"

#include <charconv>
#include <cmath>

namespace velmora::html {

std::optional<double> CssLength::getValue(const ui::TextStyle& style,
                                          std::optional<double> baseValue,
                                          std::optional<double> scaleFactor) const {
  const double scale = scaleFactor.value_or(1.0);
  switch (unit) {
    case CssLengthUnit::kPx:
      return number * scale;
    case CssLengthUnit::kPt:
      // Points convert at 96 px per 72 pt: 12pt at scale 1 gives 16.
      return number * 96 / 72 * scale;
    case CssLengthUnit::kEm: {
      // With no base given, 1.5em on a font size of 16 gives 24.
      std::optional<double> base = baseValue ? baseValue : style.font_size;
      if (!base) return std::nullopt;
      return number * *base;
    }
    case CssLengthUnit::kPercentage:
      if (!baseValue) return std::nullopt;
      // 50% of a base of 200 gives 100.
      return number * *baseValue / 100;
    case CssLengthUnit::kAuto:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string cssNumberToString(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // to_chars writes the shortest text that reads back as the same double. So 10 prints as "10" and
  // gets ".0" added, while "1e+20" already has an "e" and is kept as it is.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

std::string CssLength::toString() const {
  std::string s = cssNumberToString(number);
  switch (unit) {
    case CssLengthUnit::kAuto:
      return s + "auto";
    case CssLengthUnit::kEm:
      return s + "em";
    case CssLengthUnit::kPercentage:
      return s + "%";
    case CssLengthUnit::kPt:
      return s + "pt";
    case CssLengthUnit::kPx:
      return s + "px";
  }
  return s;
}

}  // namespace velmora::html
