// A value that runs between bounds over a duration, driven by a ticker. Listeners hear every
// new value; status listeners hear the direction and the ends. forward and reverse start
// from the current value, taking the share of the duration that is left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/animation/curves.h"
#include "ui/animation/ticker.h"
#include "ui/foundation/listenable.h"

namespace velmora::ui {

enum class AnimationStatus { kDismissed, kForward, kReverse, kCompleted };

template <typename T>
struct Tween {
  T begin, end;
  T at(double t) const { return begin + (end - begin) * t; }
};

class AnimationController : public ChangeNotifier {
 public:
  struct Args {
    std::int64_t duration_us = 200'000;
    std::optional<std::int64_t> reverse_duration_us;
    double value = 0, lower = 0, upper = 1;
  };
  AnimationController(FrameScheduler& scheduler, Args args);

  double value() const { return value_; }
  // Stops any run and jumps.
  void set_value(double v);
  AnimationStatus status() const { return status_; }
  bool animating() const { return ticker_.active(); }
  std::int64_t duration_us() const { return args_.duration_us; }
  void set_duration_us(std::int64_t d) { args_.duration_us = d; }

  void forward(std::optional<double> from = {});
  void reverse(std::optional<double> from = {});
  // Runs to `target` over `duration_us` (default: the share of the duration) along `curve`.
  void animate_to(double target, std::optional<std::int64_t> duration_us = {},
                  Curve curve = curves::linear);
  void stop();

  using StatusListener = std::function<void(AnimationStatus)>;
  ListenerId add_status_listener(StatusListener fn);
  void remove_status_listener(ListenerId id);

  // The value through a curve (the controller's own value is linear in time).
  double curved(const Curve& c) const { return c(normalized()); }
  double normalized() const {
    return args_.upper > args_.lower ? (value_ - args_.lower) / (args_.upper - args_.lower) : 0;
  }

 private:
  void run(double target, std::int64_t duration_us, Curve curve, AnimationStatus during);
  void tick(std::int64_t elapsed_us);
  void set_status(AnimationStatus s);

  Args args_;
  double value_;
  AnimationStatus status_ = AnimationStatus::kDismissed;
  Ticker ticker_;
  double from_ = 0, to_ = 0;
  std::int64_t run_us_ = 0;
  Curve curve_;
  AnimationStatus end_status_ = AnimationStatus::kCompleted;
  std::vector<std::pair<ListenerId, StatusListener>> status_listeners_;
  ListenerId next_status_ = 1;
};

}  // namespace velmora::ui
