/*
 * Builds a CssBorder from an element's declarations, read in order. tryParseBorder skips star-hack
 * names and names that do not start with "border". It sends names ending in "radius" to radiusStep
 * and all other names to sideStep, with the text after "border" as the suffix. sideStep reads one
 * side with parseSide and merges it into its slot with setSide. radiusStep fills four corners from
 * border-radius or one corner from a longhand. Every step writes into the same CssBorder, so a
 * later declaration overrides an earlier one.
 */
#include "html/core/internal/parser/border.h"

#include <string>
#include <string_view>

#include "html/core/internal/parser/color.h"
#include "html/core/internal/parser/declaration_terms.h"
#include "html/core/internal/parser/keywords.h"
#include "html/core/internal/parser/length.h"

namespace velmora::html {

namespace {

// Example: "border-top-left-radius" ends with "radius", so it goes to radiusStep.
bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Starts from currentcolor, no style and CssLength(1). Style stays unset unless a keyword names
// one, so setSide can carry an earlier declaration's style over.
CssBorderSide parseSide(const std::vector<css::Term>& terms) {
  CssBorderSide side{CssColor::currentcolor(), std::nullopt, CssLength(1)};
  for (const auto& t : terms) {
    // "none" anywhere stops the loop and drops whatever earlier terms set, giving no colour, no
    // style and zero width.
    if (isLiteral(t) && valueAsString(t) == "none") {
      side = CssBorderSide{std::nullopt, std::nullopt, kCssLengthZero};
      break;
    }
    // Each term is tried as a style, then a length, then a colour, and the first match wins. With
    // "1px solid red", "1px" is the width, "solid" the style and "red" the colour. A repeated kind
    // keeps its last value.
    if (auto style = tryParseTextDecorationStyle(t)) {
      side.style = style;
    } else if (auto width = tryParseCssLength(t)) {
      side.width = width;
    } else if (auto color = tryParseColor(t)) {
      side.color = color;
    }
  }
  return side;
}

// A new side over the one already in its slot: the fields it lacks come from the old one, and
// a side that draws nothing is the empty side.
void setSide(std::optional<CssBorderSide>& slot, CssBorderSide side) {
  // Gaps are filled only when the slot already holds a side; a first declaration is stored as
  // parsed.
  if (slot) {
    if (!side.color) side.color = slot->color;
    if (!side.style) side.style = slot->style;
    if (!side.width) side.width = slot->width;
  }
  // A side whose isNoOp() holds is stored as CssBorderSide::empty(), not as the parsed fields.
  slot = side.isNoOp() ? CssBorderSide::empty() : side;
}

// suffix is "" for the shorthand or "-top", "-left" and so on. Suffixes such as "-color", "-width"
// or "-spacing" match no branch, so parseSide runs but nothing changes.
void sideStep(CssBorder& border, std::string_view suffix, const css::Declaration& d) {
  // "inherit" resets the whole border, corner radii included, before setting inherit. Declarations
  // after it still apply on top.
  if (suffix.empty() && term(d) == "inherit") {
    border = CssBorder{};
    border.inherit = true;
    return;
  }
  CssBorderSide side = parseSide(expressions(d));
  // The shorthand clears every per-side slot, so longhands written before it no longer show. A
  // longhand written after it still sets its own slot.
  if (suffix.empty()) {
    setSide(border.all, side);
    border.bottom = border.inlineEnd = border.inlineStart = border.left = border.right =
        border.top = std::nullopt;
  } else if (suffix == "-bottom" || suffix == "-block-end") {
    setSide(border.bottom, side);
  } else if (suffix == "-inline-end") {
    setSide(border.inlineEnd, side);
  } else if (suffix == "-inline-start") {
    setSide(border.inlineStart, side);
  } else if (suffix == "-left") {
    setSide(border.left, side);
  } else if (suffix == "-right") {
    setSide(border.right, side);
  } else if (suffix == "-top" || suffix == "-block-start") {
    setSide(border.top, side);
  }
}

// A corner from its two lengths; none (square) when both are the shared zero length.
std::optional<CssRadius> corner(const css::Term* x, const css::Term* y) {
  // A null term counts as zero, so a corner given by only one axis can still be square.
  const bool zeroX = !x || isSharedZeroLength(*x);
  const bool zeroY = !y || isSharedZeroLength(*y);
  if (zeroX && zeroY) return std::nullopt;
  // Reached only when at least one axis is a real length; the other falls back to kCssLengthZero.
  // For example, corner("5px", "foo") gives {5px, zero}.
  auto length = [](const css::Term* t) {
    auto l = t ? tryParseCssLength(*t) : std::nullopt;
    return l.value_or(kCssLengthZero);
  };
  return CssRadius{length(x), length(y)};
}

// The CSS spread of 1 to 4 values over top-left, top-right, bottom-right, bottom-left.
bool spread(const std::vector<const css::Term*>& v, const css::Term* out[4]) {
  // Example with three values "1px 2px 3px": top-left 1px, top-right 2px, bottom-right 3px,
  // bottom-left 2px. The out entries point into v's terms.
  switch (v.size()) {
    case 1:
      out[0] = out[1] = out[2] = out[3] = v[0];
      return true;
    case 2:
      out[0] = out[2] = v[0];
      out[1] = out[3] = v[1];
      return true;
    case 3:
      out[0] = v[0];
      out[1] = out[3] = v[1];
      out[2] = v[2];
      return true;
    case 4:
      for (int i = 0; i < 4; ++i) out[i] = v[static_cast<std::size_t>(i)];
      return true;
    default:
      return false;
  }
}

// The pointers made here point into d's value and are used before the call returns.
void radiusStep(CssBorder& border, std::string_view name, const css::Declaration& d) {
  const auto& terms = expressions(d);
  if (name == "border-radius") {
    std::vector<const css::Term*> horizontal, vertical;
    bool slash = false;
    for (const auto& t : terms) {
      // Only the first "/" splits the lists; a later "/" goes into the vertical list as a term.
      if (!slash && t.kind == css::TermKind::kOperator && t.text == "/") {
        slash = true;
        continue;
      }
      (slash ? vertical : horizontal).push_back(&t);
    }
    // Without a slash every corner is circular. "4px 8px" gives top-left {4px, 4px}, top-right
    // {8px, 8px} and so on. "10px / 20px" gives {10px, 20px} on every corner.
    if (!slash) vertical = horizontal;
    // Counts CSS cannot spread (none, or more than four) leave the corners as they were.
    const css::Term *h[4], *v[4];
    if (!spread(horizontal, h) || !spread(vertical, v)) return;
    border.radiusTopLeft = corner(h[0], v[0]);
    border.radiusTopRight = corner(h[1], v[1]);
    border.radiusBottomRight = corner(h[2], v[2]);
    border.radiusBottomLeft = corner(h[3], v[3]);
    return;
  }
  // Names ending in "radius" other than these four leave the border unchanged.
  std::optional<CssRadius>* slot = nullptr;
  if (name == "border-top-left-radius") {
    slot = &border.radiusTopLeft;
  } else if (name == "border-top-right-radius") {
    slot = &border.radiusTopRight;
  } else if (name == "border-bottom-right-radius") {
    slot = &border.radiusBottomRight;
  } else if (name == "border-bottom-left-radius") {
    slot = &border.radiusBottomLeft;
  } else {
    return;
  }
  // One term serves both axes and two give x then y. Any other count, zero or three or more, makes
  // the corner square.
  if (terms.size() == 2) {
    *slot = corner(&terms[0], &terms[1]);
  } else if (terms.size() == 1) {
    *slot = corner(&terms[0], &terms[0]);
  } else {
    *slot = std::nullopt;
  }
}

}  // namespace

CssBorder tryParseBorder(const std::vector<css::Declaration>& declarations) {
  CssBorder border;
  for (const auto& d : declarations) {
    // Read in place, not copied: a star-hack name ("*border") is never a border's.
    if (d.star_hack) continue;
    const std::string& name = d.name;
    // Only the first six characters are compared, so "border-spacing" and "border-collapse" also
    // pass here and then match nothing in sideStep.
    if (name.compare(0, 6, "border") != 0) continue;
    // The radius test comes first; otherwise "border-top-left-radius" would reach sideStep and,
    // starting with "-top", would not match "-top" exactly, doing nothing.
    if (endsWith(name, "radius")) {
      radiusStep(border, name, d);
    } else {
      // substr(6) removes "border", leaving "" or "-bottom" and so on.
      sideStep(border, std::string_view(name).substr(6), d);
    }
  }
  return border;
}

}  // namespace velmora::html
