#include "html/core/internal/parser/color.h"

#include "html/css/color.h"

namespace velmora::html {

std::optional<CssColor> tryParseColor(const css::Term& expression) {
  // The CSS layer already reads every colour form; this maps its value onto ours.
  auto c = css::parse_color(expression);
  if (!c) return std::nullopt;
  if (c->current_color) return CssColor::currentcolor();
  return CssColor::fromArgb(c->argb);
}

}  // namespace velmora::html
