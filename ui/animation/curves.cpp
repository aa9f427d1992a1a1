/*
 * Builds easing curves. cubic returns a function that finds the Bézier parameter for a given x and
 * then returns the y at that parameter; the named curves are fixed instances of cubic, alongside
 * two closed forms.
 */
#include "ui/animation/curves.h"

#include <cmath>

namespace velmora::ui {

Curve cubic(double a, double b, double c, double d) {
  return [a, b, c, d](double t) {
    if (t <= 0) return 0.0;
    if (t >= 1) return 1.0;
    auto at = [](double p1, double p2, double m) {
      return 3 * p1 * (1 - m) * (1 - m) * m + 3 * p2 * (1 - m) * m * m + m * m * m;
    };
    // Find the curve parameter whose x is t by bisection, then return its y.
    double lo = 0, hi = 1;
    // Forty halvings narrow the parameter to within 2^-40. Bisection relies on x rising with the
    // parameter, which holds when a and c lie in 0..1, as they do for every curve here.
    for (int i = 0; i < 40; ++i) {
      double mid = (lo + hi) / 2;
      if (at(a, c, mid) < t) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return at(b, d, (lo + hi) / 2);
  };
}

namespace curves {
double linear(double t) {
  return t;
}
double decelerate(double t) {
  t = 1 - t;
  return 1 - t * t;
}
const Curve ease = cubic(0.25, 0.1, 0.25, 1.0);
const Curve ease_in = cubic(0.42, 0, 1, 1);
const Curve ease_out = cubic(0, 0, 0.58, 1);
const Curve ease_in_out = cubic(0.42, 0, 0.58, 1);
const Curve fast_out_slow_in = cubic(0.4, 0, 0.2, 1);
const Curve ease_in_cubic = cubic(0.55, 0.055, 0.675, 0.19);
const Curve ease_out_cubic = cubic(0.215, 0.61, 0.355, 1);
}  // namespace curves

}  // namespace velmora::ui
