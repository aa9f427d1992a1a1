// One side of a CSS border as written. A side with no field set is the empty side, which
// stands for "no border here" (also when laid over another side).
#pragma once

#include <optional>

#include "html/core/data/css_color.h"
#include "html/core/data/css_length.h"
#include "ui/painting/text_style.h"

namespace velmora::html {

struct CssBorderSide {
  std::optional<CssColor> color;
  // Dotted, dashed, double or solid.
  std::optional<ui::TextDecorationStyle> style;
  std::optional<CssLength> width;

  static constexpr CssBorderSide empty() { return {}; }
  bool isEmpty() const { return !color && !style && !width; }
  // Draws nothing: no style, or a width that is missing or not above 0.
  bool isNoOp() const { return !style || !width || !width->isPositive(); }

  // `over` laid on `base`: each field `over` lacks comes from `base`. The empty side wins
  // outright, and a result that draws nothing is the empty side.
  static std::optional<CssBorderSide> merge(const std::optional<CssBorderSide>& base,
                                            const std::optional<CssBorderSide>& over);

  bool operator==(const CssBorderSide&) const = default;
};

}  // namespace velmora::html
