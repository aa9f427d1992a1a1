// Text style: every field is optional so styles can be merged down a span tree; an unset field
// takes the enclosing style's value.
#pragma once

#include <initializer_list>
#include <memory>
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

// A font family list, first then fallbacks, shared between copies: styles are copied down
// every span of a document, and a list never changes once made.
class FontFamilies {
 public:
  FontFamilies() = default;
  FontFamilies(std::vector<std::string> names)
      : names_(std::make_shared<const std::vector<std::string>>(std::move(names))) {}
  FontFamilies(std::initializer_list<std::string> names)
      : FontFamilies(std::vector<std::string>(names)) {}

  const std::vector<std::string>& names() const {
    static const std::vector<std::string> kNone;
    return names_ ? *names_ : kNone;
  }
  std::vector<std::string>::const_iterator begin() const { return names().begin(); }
  std::vector<std::string>::const_iterator end() const { return names().end(); }
  std::size_t size() const { return names().size(); }
  bool empty() const { return names().empty(); }
  const std::string& front() const { return names().front(); }
  const std::string& operator[](std::size_t i) const { return names()[i]; }

  bool operator==(const FontFamilies& o) const {
    return names_ == o.names_ || names() == o.names();
  }
  bool operator==(const std::vector<std::string>& o) const { return names() == o; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
};

// A style's label for debugging, shared between copies like the family list.
class StyleLabel {
 public:
  StyleLabel() = default;
  StyleLabel(std::string text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  StyleLabel(const char* text) : StyleLabel(std::string(text)) {}

  const std::string& str() const {
    static const std::string kNone;
    return text_ ? *text_ : kNone;
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }
  bool operator==(const StyleLabel& o) const { return text_ == o.text_ || str() == o.str(); }
  bool operator==(const std::string& o) const { return str() == o; }
  bool operator==(const char* o) const { return str() == o; }

 private:
  std::shared_ptr<const std::string> text_;
};

struct TextStyle {
  std::optional<Color> color;
  std::optional<double> font_size;
  std::optional<FontWeight> font_weight;
  std::optional<FontStyle> font_style;
  std::optional<FontFamilies> font_family;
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
  StyleLabel debug_label;

  // This style with every field that `other` sets taken from `other`.
  TextStyle merge(const TextStyle& other) const;
  bool operator==(const TextStyle&) const = default;

  static constexpr double kDefaultFontSize = 14.0;
};

}  // namespace velmora::ui
