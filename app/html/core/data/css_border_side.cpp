/*
 * Lays one border side over another field by field, and turns any result that draws nothing into
 * the empty side.
 */
#include "html/core/data/css_border_side.h"

namespace velmora::html {

std::optional<CssBorderSide> CssBorderSide::merge(const std::optional<CssBorderSide>& base,
                                                  const std::optional<CssBorderSide>& over) {
  // Without `over`, a base that draws nothing becomes empty, and a missing base stays missing.
  if (!over) return base ? (base->isNoOp() ? empty() : *base) : base;
  if (over->isEmpty()) return empty();
  CssBorderSide out = *over;
  if (base) {
    if (!out.color) out.color = base->color;
    if (!out.style) out.style = base->style;
    if (!out.width) out.width = base->width;
  }
  return out.isNoOp() ? empty() : out;
}

}  // namespace velmora::html
