// Text style: every field is optional so styles can be merged down a span tree; an unset field
// takes the enclosing style's value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/color.h"

namespace velmora::ui {

enum class FontStyle { kNormal, kItalic };

struct FontWeight {
  int value = 400;
  static constexpr FontWeight w100() { return {100}; }
  static constexpr FontWeight normal() { return {400}; }
  static constexpr FontWeight w500() { return {500}; }
  static constexpr FontWeight bold() { return {700}; }
  constexpr bool operator==(const FontWeight&) const = default;
};

// Bit set of lines drawn with the text.
struct TextDecoration {
  unsigned bits = 0;
  static constexpr TextDecoration none() { return {0}; }
  static constexpr TextDecoration underline() { return {1}; }
  static constexpr TextDecoration overline() { return {2}; }
  static constexpr TextDecoration line_through() { return {4}; }
  constexpr TextDecoration operator|(TextDecoration o) const { return {bits | o.bits}; }
  constexpr bool operator==(const TextDecoration&) const = default;
};
enum class TextDecorationStyle { kSolid, kDouble, kDotted, kDashed, kWavy };

struct Shadow {
  Color color = colors::kBlack;
  Offset offset;
  double blur_radius = 0;
  bool operator==(const Shadow&) const = default;
};

struct TextStyle {
  std::optional<Color> color;
  std::optional<double> font_size;
  std::optional<FontWeight> font_weight;
  std::optional<FontStyle> font_style;
  std::optional<std::vector<std::string>> font_family;  // first, then fallbacks
  std::optional<double> letter_spacing;
  std::optional<double> word_spacing;
  std::optional<double> height;  // line height as a multiple of the font size
  std::optional<TextDecoration> decoration;
  std::optional<Color> decoration_color;
  std::optional<TextDecorationStyle> decoration_style;
  std::optional<double> decoration_thickness;
  std::optional<Color> background_color;
  std::optional<std::vector<Shadow>> shadows;
  std::optional<std::string> locale;
  std::string debug_label;

  // This style with every field that `other` sets taken from `other`.
  TextStyle merge(const TextStyle& other) const;
  bool operator==(const TextStyle&) const = default;

  static constexpr double kDefaultFontSize = 14.0;
};

}  // namespace velmora::ui
