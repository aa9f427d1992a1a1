// Easing curves: maps of 0..1 onto 0..1 (the ends fixed).
#pragma once

#include <functional>

namespace velmora::ui {

using Curve = std::function<double(double)>;

// A cubic Bézier from (0, 0) to (1, 1) with control points (a, b) and (c, d).
Curve cubic(double a, double b, double c, double d);

namespace curves {
double linear(double t);
double decelerate(double t);  // 1 - (1 - t)^2
extern const Curve ease, ease_in, ease_out, ease_in_out, fast_out_slow_in, ease_in_cubic,
    ease_out_cubic;
}  // namespace curves

}  // namespace velmora::ui
