// The constraints a parent gives a child box: a range of allowed widths and heights.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "ui/foundation/geometry.h"
#include "ui/painting/edge_insets.h"

namespace velmora::ui {

// The defaults are fully unbounded: 0..infinity in both dimensions.
struct BoxConstraints {
  double min_width = 0, max_width = kInfinity, min_height = 0, max_height = kInfinity;

  static constexpr BoxConstraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
  static constexpr BoxConstraints loose(Size s) { return {0, s.width, 0, s.height}; }
  // All four bounds are infinite. Enforced inside real constraints, each one becomes the outer
  // maximum, so the child is tight at the largest allowed size.
  static constexpr BoxConstraints expand() { return {kInfinity, kInfinity, kInfinity, kInfinity}; }
  // Tight in the given dimensions, unconstrained in the others.
  static BoxConstraints tight_for(std::optional<double> w, std::optional<double> h) {
    // A missing dimension becomes 0..infinity.
    return {w.value_or(0), w.value_or(kInfinity), h.value_or(0), h.value_or(kInfinity)};
  }
  static constexpr BoxConstraints unbounded() { return {}; }

  double constrain_width(double w = kInfinity) const {
    // Taking the larger of min and max keeps std::clamp's range valid when min exceeds max, and
    // then min wins: min 50 and max 30 give 50 for any width. With the default argument, this
    // yields the largest allowed width.
    return std::clamp(w, min_width, std::max(min_width, max_width));
  }
  double constrain_height(double h = kInfinity) const {
    return std::clamp(h, min_height, std::max(min_height, max_height));
  }
  Size constrain(Size s) const { return {constrain_width(s.width), constrain_height(s.height)}; }
  // Keeps the ratio of `s` as far as the constraints allow.
  Size constrain_size_and_attempt_to_preserve_aspect_ratio(Size s) const;
  // Infinite in any dimension that is unbounded.
  Size biggest() const { return {constrain_width(), constrain_height()}; }
  Size smallest() const { return {constrain_width(0), constrain_height(0)}; }

  BoxConstraints loosen() const { return {0, max_width, 0, max_height}; }
  // These constraints, kept inside `o`.
  BoxConstraints enforce(const BoxConstraints& o) const {
    // Each bound is clamped into o, so o wins where they disagree: width 0..500 inside 100..200
    // becomes 100..200.
    return {std::clamp(min_width, o.min_width, o.max_width),
            std::clamp(max_width, o.min_width, o.max_width),
            std::clamp(min_height, o.min_height, o.max_height),
            std::clamp(max_height, o.min_height, o.max_height)};
  }
  BoxConstraints tighten(std::optional<double> w, std::optional<double> h) const {
    BoxConstraints r = *this;
    // The requested size is first clamped into the current range, so when min <= max the result
    // stays within it.
    if (w) r.min_width = r.max_width = std::clamp(*w, min_width, max_width);
    if (h) r.min_height = r.max_height = std::clamp(*h, min_height, max_height);
    return r;
  }
  BoxConstraints deflate(const EdgeInsets& e) const {
    double h = e.horizontal(), v = e.vertical();
    // Insets are subtracted from both bounds, floored at 0, with the maximum kept at least the new
    // minimum: width 10..100 less 30 becomes 0..70.
    double dmin_w = std::max(0.0, min_width - h), dmin_h = std::max(0.0, min_height - v);
    return {dmin_w, std::max(dmin_w, max_width - h), dmin_h, std::max(dmin_h, max_height - v)};
  }
  BoxConstraints width_constraints() const { return {min_width, max_width, 0, kInfinity}; }
  BoxConstraints height_constraints() const { return {0, kInfinity, min_height, max_height}; }

  // A min above the max also counts as tight.
  bool has_tight_width() const { return min_width >= max_width; }
  bool has_tight_height() const { return min_height >= max_height; }
  bool is_tight() const { return has_tight_width() && has_tight_height(); }
  // Bounded means strictly below kInfinity.
  bool has_bounded_width() const { return max_width < kInfinity; }
  bool has_bounded_height() const { return max_height < kInfinity; }
  bool is_satisfied_by(Size s) const {
    return min_width <= s.width && s.width <= max_width && min_height <= s.height &&
           s.height <= max_height;
  }
  bool operator==(const BoxConstraints&) const = default;
  std::string to_string() const;
};

}  // namespace velmora::ui
