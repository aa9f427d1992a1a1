/*
 * Prints a sizing value for debugging, with one decimal place.
 */
#include "html/core/data/css_sizing_value.h"

#include <cstdio>

namespace velmora::html {

std::string CssSizingValue::toString() const {
  if (kind_ == Kind::kAuto) return "auto";
  char buf[64];
  // %.1f rounds, so 12.345 prints as "12.3".
  std::snprintf(buf, sizeof buf, "%.1f", number_);
  return kind_ == Kind::kPercentage ? std::string(buf) + "%" : std::string(buf);
}

}  // namespace velmora::html
