// A text shadow as written; resolves only when its colour and all three lengths resolve.
#pragma once

#include <optional>

#include "html/core/data/css_color.h"
#include "html/core/data/css_length.h"

namespace velmora::html {

struct CssShadow {
  CssLength blurRadius;
  CssColor color = CssColor::currentcolor();
  CssLength offsetX;
  CssLength offsetY;

  std::optional<ui::Shadow> getValue(const ui::TextStyle& style) const {
    auto c = color.getValue(style);
    auto x = offsetX.getValue(style);
    auto y = offsetY.getValue(style);
    auto blur = blurRadius.getValue(style);
    if (!c || !x || !y || !blur) return std::nullopt;
    return ui::Shadow{*c, ui::Offset{*x, *y}, *blur};
  }

  bool operator==(const CssShadow&) const = default;
};

}  // namespace velmora::html
