#include "html/core/internal/parser/length.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "html/core/internal/parser/declaration_terms.h"

namespace velmora::html {

using css::TermKind;

namespace {

// Lengths beyond this are kept to it: no layout needs more, and an infinite or astronomically
// large box would break the arithmetic of every layout around it.
constexpr double kLengthLimit = 1e6;

std::optional<double> bounded(double n) {
  if (!std::isfinite(n)) return std::nullopt;
  return std::clamp(n, -kLengthLimit, kLengthLimit);
}

}  // namespace

std::optional<CssLength> tryParseCssLength(const css::Term& e) {
  switch (e.kind) {
    case TermKind::kDimension: {
      auto n = bounded(e.number);
      if (!n) return std::nullopt;
      if (e.unit == "em") return CssLength(*n, CssLengthUnit::kEm);
      if (e.unit == "px") return CssLength(*n, CssLengthUnit::kPx);
      if (e.unit == "pt") return CssLength(*n, CssLengthUnit::kPt);
      return std::nullopt;
    }
    case TermKind::kNumber:
      if (e.number == 0) return kCssLengthZero;
      return std::nullopt;
    case TermKind::kPercentage: {
      auto n = bounded(e.number);
      if (!n) return std::nullopt;
      return CssLength(*n, CssLengthUnit::kPercentage);
    }
    default:
      if (isLiteral(e) && valueAsString(e) == "auto") return CssLength(1.0, CssLengthUnit::kAuto);
      return std::nullopt;
  }
}

bool isSharedZeroLength(const css::Term& e) {
  if (e.kind == TermKind::kNumber && e.number == 0) return true;
  return !tryParseCssLength(e);
}

namespace {

// The shorthand's box by the number of values: 1 all sides; 2 vertical, inline; 3 top,
// inline, bottom; 4 top, inline end, bottom, inline start; any other count none.
std::optional<CssLengthBox> shorthand(const std::vector<css::Term>& terms) {
  auto at = [&](std::size_t i) { return tryParseCssLength(terms[i]); };
  CssLengthBox box;
  switch (terms.size()) {
    case 1:
      box.top = box.inlineEnd = box.bottom = box.inlineStart = at(0);
      return box;
    case 2:
      box.top = box.bottom = at(0);
      box.inlineEnd = box.inlineStart = at(1);
      return box;
    case 3:
      box.top = at(0);
      box.inlineEnd = box.inlineStart = at(1);
      box.bottom = at(2);
      return box;
    case 4:
      box.top = at(0);
      box.inlineEnd = at(1);
      box.bottom = at(2);
      box.inlineStart = at(3);
      return box;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<CssLengthBox> tryParseCssLengthBox(const std::vector<css::Declaration>& declarations,
                                                 std::string_view prefix) {
  std::optional<CssLengthBox> box;
  for (const auto& d : declarations) {
    // Read in place, not copied: a star-hack name ("*margin") never starts with a property's.
    if (d.star_hack) continue;
    const std::string_view name = d.name;
    if (!name.starts_with(prefix)) continue;
    const std::string_view suffix = std::string_view(name).substr(prefix.size());
    if (suffix.empty()) {
      box = shorthand(expressions(d));
      continue;
    }
    const css::Term* v = value(d);
    if (!v) continue;
    auto length = tryParseCssLength(*v);
    if (!length) continue;
    if (!box) box = CssLengthBox{};
    if (suffix == "-bottom" || suffix == "-block-end") {
      box->bottom = length;
    } else if (suffix == "-inline-end") {
      box->inlineEnd = length;
    } else if (suffix == "-inline-start") {
      box->inlineStart = length;
    } else if (suffix == "-left") {
      box->left = length;
    } else if (suffix == "-right") {
      box->right = length;
    } else if (suffix == "-top" || suffix == "-block-start") {
      box->top = length;
    }
  }
  return box;
}

}  // namespace velmora::html
