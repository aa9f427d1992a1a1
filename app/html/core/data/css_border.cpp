/*
 * Resolves a written border into painting values. Each physical side is the shorthand `all` with
 * that side's own value laid over it, and the logical inline sides stand in for a missing left or
 * right according to the text direction. A side or corner that does not resolve becomes none or a
 * zero radius, and nothing is returned when no side or corner resolves.
 */
#include "html/core/data/css_border.h"

namespace velmora::html {

namespace {

bool noOp(const std::optional<CssBorderSide>& s) {
  // An absent side counts as drawing nothing.
  return !s || s->isNoOp();
}

std::optional<ui::BorderSide> resolveSide(const std::optional<CssBorderSide>& side,
                                          const ui::TextStyle& style) {
  // Colour and width must both resolve. Currentcolor on a style without a colour, or an em width
  // without a font size, drops the side; so do percentage and auto widths, since no base is
  // passed.
  if (!side || side->isEmpty() || !side->color || !side->width) return std::nullopt;
  auto color = side->color->getValue(style);
  auto width = side->width->getValue(style);
  if (!color || !width) return std::nullopt;
  // Any style that is set draws solid, so dotted, dashed and double are not told apart here.
  return ui::BorderSide{*color, *width,
                        side->style ? ui::BorderStyle::kSolid : ui::BorderStyle::kNone};
}

std::optional<ui::Radius> resolveRadius(const std::optional<CssRadius>& r,
                                        const ui::TextStyle& style) {
  if (!r) return std::nullopt;
  // An axis that does not resolve, such as a percentage with no base, becomes 0.
  return ui::Radius{r->x.getValue(style).value_or(0), r->y.getValue(style).value_or(0)};
}

}  // namespace

bool CssBorder::isNoOp() const {
  return noOp(all) && noOp(bottom) && noOp(inlineEnd) && noOp(inlineStart) && noOp(left) &&
         noOp(right) && noOp(top) && !radiusBottomLeft && !radiusBottomRight && !radiusTopLeft &&
         !radiusTopRight;
}

std::optional<ui::Border> CssBorder::getBorder(const ui::TextStyle& style,
                                               ui::TextDirection direction) const {
  const bool rtl = direction == ui::TextDirection::kRtl;
  // A physical side wins over a logical one: for right-to-left text with no left, an inline end of
  // 2px becomes a 2px left side.
  const auto& l = left ? left : (rtl ? inlineEnd : inlineStart);
  const auto& r = right ? right : (rtl ? inlineStart : inlineEnd);
  auto t = resolveSide(CssBorderSide::merge(all, top), style);
  auto rr = resolveSide(CssBorderSide::merge(all, r), style);
  auto b = resolveSide(CssBorderSide::merge(all, bottom), style);
  auto ll = resolveSide(CssBorderSide::merge(all, l), style);
  if (!t && !rr && !b && !ll) return std::nullopt;
  const auto none = ui::BorderSide::none();
  return ui::Border{t.value_or(none), rr.value_or(none), b.value_or(none), ll.value_or(none)};
}

std::optional<ui::BorderRadius> CssBorder::getBorderRadius(const ui::TextStyle& style) const {
  auto tl = resolveRadius(radiusTopLeft, style);
  auto tr = resolveRadius(radiusTopRight, style);
  auto br = resolveRadius(radiusBottomRight, style);
  auto bl = resolveRadius(radiusBottomLeft, style);
  if (!tl && !tr && !br && !bl) return std::nullopt;
  return ui::BorderRadius{tl.value_or(ui::Radius{}), tr.value_or(ui::Radius{}),
                          br.value_or(ui::Radius{}), bl.value_or(ui::Radius{})};
}

}  // namespace velmora::html
