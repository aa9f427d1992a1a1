/*
 * Runs a value between bounds on frames from a Ticker. forward, reverse and animate_to each choose
 * a target and a duration and pass them to run, which either jumps at once or starts the ticker;
 * tick then moves the value along the curve on each frame. Value listeners hear each change of
 * value, and status listeners hear each change of status.
 */
#include "ui/animation/animation_controller.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

AnimationController::AnimationController(FrameScheduler& scheduler, Args args)
    : args_(args),
      value_(std::clamp(args.value, args.lower, args.upper)),
      ticker_(scheduler, [this](std::int64_t e) { tick(e); }) {
  // The start value is clamped first, so a value at or above upper starts as completed and any
  // other value as dismissed.
  status_ = value_ >= args_.upper ? AnimationStatus::kCompleted : AnimationStatus::kDismissed;
}

void AnimationController::set_value(double v) {
  stop();
  double c = std::clamp(v, args_.lower, args_.upper);
  bool changed = c != value_;
  value_ = c;
  if (changed) notify_listeners();
  set_status(value_ >= args_.upper   ? AnimationStatus::kCompleted
             : value_ <= args_.lower ? AnimationStatus::kDismissed
                                     : status_);
}

void AnimationController::forward(std::optional<double> from) {
  if (from) set_value(*from);
  double span = args_.upper - args_.lower;
  // Only the distance left takes time: with 200000 µs on 0..1 and a value of 0.25, share is 0.75
  // and the run lasts 150000 µs.
  double share = span > 0 ? (args_.upper - value_) / span : 0;
  run(args_.upper, std::int64_t(std::llround(double(args_.duration_us) * share)), curves::linear,
      AnimationStatus::kForward);
}

void AnimationController::reverse(std::optional<double> from) {
  if (from) set_value(*from);
  double span = args_.upper - args_.lower;
  double share = span > 0 ? (value_ - args_.lower) / span : 0;
  std::int64_t d = args_.reverse_duration_us.value_or(args_.duration_us);
  run(args_.lower, std::int64_t(std::llround(double(d) * share)), curves::linear,
      AnimationStatus::kReverse);
}

void AnimationController::animate_to(double target, std::optional<std::int64_t> duration_us,
                                     Curve curve) {
  target = std::clamp(target, args_.lower, args_.upper);
  double span = args_.upper - args_.lower;
  std::int64_t d = duration_us.value_or(
      span > 0 ? std::int64_t(double(args_.duration_us) * std::abs(target - value_) / span) : 0);
  run(target, d, std::move(curve),
      target >= value_ ? AnimationStatus::kForward : AnimationStatus::kReverse);
}

void AnimationController::run(double target, std::int64_t duration_us, Curve curve,
                              AnimationStatus during) {
  ticker_.stop();
  from_ = value_;
  to_ = target;
  run_us_ = duration_us;
  curve_ = curve ? std::move(curve) : Curve(curves::linear);
  end_status_ = during == AnimationStatus::kForward ? AnimationStatus::kCompleted
                                                    : AnimationStatus::kDismissed;
  // A zero duration or zero distance skips the ticker: the value jumps and the end status is set
  // at once.
  if (duration_us <= 0 || from_ == to_) {
    bool changed = value_ != to_;
    value_ = to_;
    if (changed) notify_listeners();
    set_status(end_status_);
    return;
  }
  set_status(during);
  ticker_.start();
}

void AnimationController::tick(std::int64_t elapsed_us) {
  double t = std::min(1.0, double(elapsed_us) / double(run_us_));
  double v = from_ + (to_ - from_) * curve_(t);
  // The last frame lands exactly on the target, whatever the curve returns at 1.
  if (t >= 1) v = to_;
  bool changed = v != value_;
  value_ = v;
  // The ticker is stopped before listeners hear the final value, and the end status comes after
  // that value.
  if (t >= 1) ticker_.stop();
  if (changed) notify_listeners();
  if (t >= 1) set_status(end_status_);
}

void AnimationController::stop() {
  ticker_.stop();
}

AnimationController::ListenerId AnimationController::add_status_listener(StatusListener fn) {
  status_listeners_.push_back({next_status_, std::move(fn)});
  return next_status_++;
}

void AnimationController::remove_status_listener(ListenerId id) {
  std::erase_if(status_listeners_, [id](const auto& p) { return p.first == id; });
}

void AnimationController::set_status(AnimationStatus s) {
  if (s == status_) return;
  status_ = s;
  // Listeners run on a copy, so one of them may add or remove listeners while it is being
  // notified.
  auto copy = status_listeners_;
  for (auto& [id, fn] : copy) fn(s);
}

}  // namespace velmora::ui
