// A CSS colour: a fixed ARGB value, or currentcolor, which takes the inherited text colour when
// views are built.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/painting/color.h"
#include "ui/painting/text_style.h"

namespace velmora::html {

class CssColor {
 public:
  static constexpr CssColor value(ui::Color c) { return CssColor(c, false); }
  static constexpr CssColor fromArgb(std::uint32_t argb) {
    return CssColor(ui::Color(argb), false);
  }
  static constexpr CssColor currentcolor() { return CssColor({}, true); }

  constexpr bool isCurrentColor() const { return current_; }
  // The fixed colour (transparent black for currentcolor).
  constexpr ui::Color color() const { return color_; }

  // A fixed colour is itself; currentcolor is the style's colour, none when it has none.
  std::optional<ui::Color> getValue(const ui::TextStyle& style) const {
    if (current_) return style.color;
    return color_;
  }

  constexpr bool operator==(const CssColor&) const = default;

 private:
  constexpr CssColor(ui::Color c, bool current) : color_(c), current_(current) {}
  ui::Color color_;
  bool current_ = false;
};

}  // namespace velmora::html
