// A resolved CSS size handed to the sizing layout: auto, a percentage of the incoming limit,
// or logical pixels.
#pragma once

#include <string>

#include "html/core/data/css_length.h"

namespace velmora::html {

class CssSizingValue {
 public:
  enum class Kind { kAuto, kPercentage, kValue };

  static constexpr CssSizingValue autoValue() { return CssSizingValue(Kind::kAuto, 0); }
  static constexpr CssSizingValue percentage(double p) {
    return CssSizingValue(Kind::kPercentage, p);
  }
  static constexpr CssSizingValue value(double px) { return CssSizingValue(Kind::kValue, px); }

  constexpr Kind kind() const { return kind_; }
  constexpr bool isAuto() const { return kind_ == Kind::kAuto; }
  constexpr bool isPercentage() const { return kind_ == Kind::kPercentage; }
  constexpr bool isValue() const { return kind_ == Kind::kValue; }
  // The percentage or the pixels (0 for auto).
  constexpr double number() const { return number_; }

  // "auto", "50.0%", "10.0".
  std::string toString() const;

  // Same kind and number; every auto equals every other.
  constexpr bool operator==(const CssSizingValue& o) const {
    return kind_ == o.kind_ && (kind_ == Kind::kAuto || number_ == o.number_);
  }

 private:
  constexpr CssSizingValue(Kind k, double n) : kind_(k), number_(n) {}
  Kind kind_;
  double number_;
};

}  // namespace velmora::html
