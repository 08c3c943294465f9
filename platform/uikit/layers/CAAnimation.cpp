/*
 * Turns a time on the shared clock into eased animation progress. progressAt measures the time
 * since the start and sorts it into before the start, after the end or within a cycle. It then
 * passes a linear fraction to timingProgress, which maps it through a named cubic Bezier curve
 * from (0, 0) to (1, 1) or leaves it linear. The fill mode decides whether the two outer cases
 * give a value or nothing.
 */
#include "platform/uikit/layers/CAAnimation.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSClassRegistry.h"

NS_DEFINE_CLASS(CAAnimation, NSObject);

namespace {

struct Curve {
  double x1, y1, x2, y2;
};

std::optional<Curve> curveNamed(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  // Each Curve holds the two inner control points; names not listed here, "linear" among them,
  // give no curve and so run linearly.
  if (*name == kCAMediaTimingFunctionEaseIn) return Curve{0.42, 0, 1, 1};
  if (*name == kCAMediaTimingFunctionEaseOut) return Curve{0, 0, 0.58, 1};
  if (*name == kCAMediaTimingFunctionEaseInEaseOut) return Curve{0.42, 0, 0.58, 1};
  if (*name == kCAMediaTimingFunctionDefault) return Curve{0.25, 0.1, 0.25, 1};
  return std::nullopt;
}

// One coordinate of the cubic Bezier from (0, 0) to (1, 1).
double bezier(double p1, double p2, double t) {
  double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// The curve's y where its x is `x`; x grows with t, so bisection finds t.
double solve(const Curve& curve, double x) {
  double low = 0, high = 1;
  // Sixty halvings shrink the bracket to 2^-60 of the range. For ease-in-ease-out, whose curve is
  // symmetric, x 0.5 gives y 0.5.
  for (int step = 0; step < 60; ++step) {
    double middle = (low + high) / 2;
    (bezier(curve.x1, curve.x2, middle) < x ? low : high) = middle;
  }
  return bezier(curve.y1, curve.y2, (low + high) / 2);
}

bool fills(const std::string& mode, const char* side) { return mode == side || mode == kCAFillModeBoth; }

}  // namespace

double CACurrentMediaTime() { return Clock::shared().now(); }

double CAAnimation::cycleDuration() const { return duration_ > 0 ? duration_ : kDefaultDuration; }

double CAAnimation::activeDuration() const {
  // A count of zero or below counts as one cycle; a fractional count such as 1.5 lasts 1.5 cycles.
  if (std::isinf(repeatCount_)) return std::numeric_limits<double>::infinity();
  return cycleDuration() * (repeatCount_ > 0 ? repeatCount_ : 1);
}

std::optional<double> CAAnimation::progressAt(double time, double start) const {
  double elapsed = time - start;
  if (elapsed < 0) {
    if (!fills(fillMode_, kCAFillModeBackwards)) return std::nullopt;
    // Before the start, a backwards fill holds the first frame, which is progress 0.
    return timingProgress(timingFunction_, 0);
  }
  double active = activeDuration();
  if (elapsed >= active) {
    if (!fills(fillMode_, kCAFillModeForwards)) return std::nullopt;
    double cycles = active / cycleDuration();
    // Example: a repeat count of 2.5 gives 2.5 cycles and a ceiling of 3, so it holds at 0.5; a
    // whole count such as 2 gives 1, the end of the last cycle.
    double last = cycles - std::ceil(cycles) + 1;  // a fractional repeat count ends mid-cycle
    return timingProgress(timingFunction_, last);
  }
  double cycle = cycleDuration();
  // Example: a duration of 0.4 and an elapsed time of 0.5 give 0.1 / 0.4, a linear 0.25 into the
  // second cycle.
  return timingProgress(timingFunction_, std::fmod(elapsed, cycle) / cycle);
}

double CAAnimation::timingProgress(const std::optional<std::string>& name, double linear) {
  // Clamping keeps the bisection inside 0 to 1 and makes every curve start at exactly 0 and end at
  // exactly 1.
  if (linear <= 0) return 0;
  if (linear >= 1) return 1;
  auto curve = curveNamed(name);
  return curve ? solve(*curve, linear) : linear;
}
