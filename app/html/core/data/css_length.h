// A CSS length as written (number and unit), resolved to logical pixels only when views are
// built, against the inherited text style.
#pragma once

#include <optional>
#include <string>

#include "ui/painting/text_style.h"

namespace velmora::html {

enum class CssLengthUnit { kAuto, kEm, kPercentage, kPt, kPx };

struct CssLength {
  double number = 0;
  CssLengthUnit unit = CssLengthUnit::kPx;

  constexpr CssLength() = default;
  constexpr CssLength(double n, CssLengthUnit u = CssLengthUnit::kPx) : number(n), unit(u) {}

  bool isPositive() const { return number > 0; }

  // Logical pixels, or nothing: em needs a base (the given one, else the style's font size),
  // a percentage needs the given base, auto never resolves. The scale factor (default 1)
  // applies to px and pt only.
  std::optional<double> getValue(const ui::TextStyle& style,
                                 std::optional<double> baseValue = std::nullopt,
                                 std::optional<double> scaleFactor = std::nullopt) const;

  // "12.0px", "50.0%", "1.5em", "1.0auto".
  std::string toString() const;

  constexpr bool operator==(const CssLength&) const = default;
};

// 0 px: what a bare 0 parses to.
inline constexpr CssLength kCssLengthZero{0, CssLengthUnit::kPx};

// A real number as text, always with a fractional part ("10.0", "0.5").
std::string cssNumberToString(double v);

}  // namespace velmora::html
