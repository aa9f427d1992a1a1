// Lengths on the sides of a box (margin, padding), physical and logical; the logical inline
// sides are mapped to left and right by the text direction when resolved.
#pragma once

#include <optional>
#include <string>

#include "html/core/data/css_length.h"
#include "ui/painting/text_direction.h"

namespace velmora::html {

struct CssLengthBox {
  std::optional<CssLength> bottom, inlineEnd, inlineStart, left, right, top;

  // Left: `left` when given, else inline end for right-to-left text, inline start otherwise.
  std::optional<CssLength> getLeft(ui::TextDirection direction) const;
  std::optional<CssLength> getRight(ui::TextDirection direction) const;
  // Whether a left (right) side may be drawn: a logical or physical side with a number above 0.
  bool mayHaveLeft() const;
  bool mayHaveRight() const;

  // "CssLengthBox.all(L)", "CssLengthBox(top=T)" or "CssLengthBox(L, T, R, B)".
  std::string toString() const;

  bool operator==(const CssLengthBox&) const = default;
};

}  // namespace velmora::html
