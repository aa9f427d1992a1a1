/*
 * Reads a single CSS term as a ui decoration style, a ui text-overflow mode or a maximum line
 * count. Each function returns none for a term it does not recognise, which lets callers such as
 * parseSide try other readings of the same term.
 */
#include "html/core/internal/parser/keywords.h"

#include <cmath>
#include <limits>

#include "html/core/internal/parser/declaration_terms.h"

namespace velmora::html {

std::optional<ui::TextDecorationStyle> tryParseTextDecorationStyle(const css::Term& e) {
  // Only identifiers and strings can match, so a number or function is never a style.
  if (!isLiteral(e)) return std::nullopt;
  const std::string s = valueAsString(e);
  if (s == "dotted") return ui::TextDecorationStyle::kDotted;
  if (s == "dashed") return ui::TextDecorationStyle::kDashed;
  if (s == "double") return ui::TextDecorationStyle::kDouble;
  if (s == "solid") return ui::TextDecorationStyle::kSolid;
  return std::nullopt;
}

std::optional<ui::TextOverflow> tryParseTextOverflow(const css::Term& e) {
  if (!isLiteral(e)) return std::nullopt;
  const std::string s = valueAsString(e);
  if (s == "clip") return ui::TextOverflow::kClip;
  if (s == "ellipsis") return ui::TextOverflow::kEllipsis;
  return std::nullopt;
}

std::optional<int> tryParseMaxLines(const css::Term& e) {
  if (e.kind == css::TermKind::kNumber) {
    // Rounded up, so 2.1 gives 3 and -0.5 gives 0. A negative number such as -3 passes through as
    // -3.
    const double n = std::ceil(e.number);
    // A count the layout cannot hold is no count at all.
    if (!std::isfinite(n) || n > std::numeric_limits<int>::max() ||
        n < std::numeric_limits<int>::min()) {
      return std::nullopt;
    }
    return static_cast<int>(n);
  }
  // "none" is the only keyword accepted, and it means no limit.
  if (isLiteral(e) && valueAsString(e) == "none") return -1;
  return std::nullopt;
}

}  // namespace velmora::html
