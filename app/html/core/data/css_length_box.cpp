/*
 * Maps the logical inline sides of a box onto left and right by the text direction, and prints the
 * box as debug text in the shortest of three forms that fits.
 */
#include "html/core/data/css_length_box.h"

namespace velmora::html {

namespace {
bool positive(const std::optional<CssLength>& l) {
  return l && l->isPositive();
}
std::string text(const std::optional<CssLength>& l) {
  return l ? l->toString() : "null";
}
}  // namespace

std::optional<CssLength> CssLengthBox::getLeft(ui::TextDirection direction) const {
  if (left) return left;
  return direction == ui::TextDirection::kRtl ? inlineEnd : inlineStart;
}

std::optional<CssLength> CssLengthBox::getRight(ui::TextDirection direction) const {
  if (right) return right;
  return direction == ui::TextDirection::kRtl ? inlineStart : inlineEnd;
}

bool CssLengthBox::mayHaveLeft() const {
  // Both logical sides count for the left, since the direction is not known here; a physical right
  // never does.
  return positive(inlineEnd) || positive(inlineStart) || positive(left);
}

bool CssLengthBox::mayHaveRight() const {
  return positive(inlineEnd) || positive(inlineStart) || positive(right);
}

std::string CssLengthBox::toString() const {
  // The printed left and right read inline start and inline end as for left-to-right text.
  const std::string l = text(left ? left : inlineStart);
  const std::string t = text(top);
  const std::string r = text(right ? right : inlineEnd);
  const std::string b = text(bottom);
  // Four unset sides also match here, giving "CssLengthBox.all(null)".
  if (l == t && t == r && r == b) return "CssLengthBox.all(" + l + ")";

  struct Named {
    const char* name;
    const std::optional<CssLength>& value;
  };
  const Named sides[] = {{"left", left},   {"inline-start", inlineStart}, {"top", top},
                         {"right", right}, {"inline-end", inlineEnd},     {"bottom", bottom}};
  const Named* only = nullptr;
  int set = 0;
  for (const auto& s : sides) {
    if (s.value) {
      ++set;
      only = &s;
    }
  }
  // One side alone, such as top at 5px, prints "CssLengthBox(top=5.0px)"; logical sides keep their
  // own names.
  if (set == 1)
    return std::string("CssLengthBox(") + only->name + "=" + only->value->toString() + ")";
  return "CssLengthBox(" + l + ", " + t + ", " + r + ", " + b + ")";
}

}  // namespace velmora::html
