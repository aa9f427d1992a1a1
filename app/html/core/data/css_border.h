// A CSS border as written: a shorthand side for all four, physical and logical sides, and the
// four corner radii. A corner without a radius (none) is square.
#pragma once

#include <optional>

#include "html/core/data/css_border_side.h"
#include "html/core/data/css_radius.h"
#include "ui/painting/border.h"
#include "ui/painting/border_radius.h"
#include "ui/painting/text_direction.h"

namespace velmora::html {

struct CssBorder {
  bool inherit = false;
  std::optional<CssBorderSide> all, bottom, inlineEnd, inlineStart, left, right, top;
  std::optional<CssRadius> radiusBottomLeft, radiusBottomRight, radiusTopLeft, radiusTopRight;

  // Draws nothing: every side it has draws nothing and no corner is rounded.
  bool isNoOp() const;

  // The four physical sides resolved for the text direction; none when no side draws.
  std::optional<ui::Border> getBorder(const ui::TextStyle& style,
                                      ui::TextDirection direction) const;
  // The rounded corners in logical pixels; none when no corner is rounded.
  std::optional<ui::BorderRadius> getBorderRadius(const ui::TextStyle& style) const;

  bool operator==(const CssBorder&) const = default;
};

}  // namespace velmora::html
