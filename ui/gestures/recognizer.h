// Gesture recognizers. A widget adds each press that hits it (add_pointer); the recognizer then
// follows that pointer through the binding's routes and competes in the arena. Positions in
// callbacks are global (view) and local (the detecting box's coordinates).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "ui/foundation/geometry.h"
#include "ui/gestures/arena.h"
#include "ui/rendering/pointer_device_set.h"
#include "ui/rendering/pointer_event.h"

namespace velmora::ui {

class GestureBinding;

// Movement before a press stops counting as a tap (and before a long press is given up).
inline constexpr double kTouchSlop = 18;
// Movement that starts a drag: small for a precise pointer, larger for a finger.
inline double drag_slop(PointerDevice d) {
  return d == PointerDevice::kMouse ? 2.0 : kTouchSlop;
}
inline constexpr std::int64_t kLongPressTimeoutUs = 500'000;
inline constexpr std::int64_t kDoubleTapTimeoutUs = 300'000;
inline constexpr double kDoubleTapSlop = 100;

struct PointerDetails {
  Offset global_position;
  Offset local_position;
  PointerDevice kind = PointerDevice::kMouse;
  std::uint32_t buttons = 0;
};

class GestureRecognizer : public GestureArenaMember {
 public:
  explicit GestureRecognizer(GestureBinding& binding) : binding_(binding) {}
  ~GestureRecognizer() override;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // The devices this recognizer follows (empty: all).
  PointerDeviceSet supported_devices;

  // A press on the detecting box; `local` is its position in that box's coordinates.
  void add_pointer(const PointerEvent& down, Offset local);
  virtual void handle_event(const PointerEvent& event) = 0;
  // Gives up every pointer (the widget goes away or changes its callbacks).
  void dispose();

 protected:
  virtual bool is_pointer_allowed(const PointerEvent& down) const;
  virtual void add_allowed_pointer(const PointerEvent& down) = 0;

  void start_tracking(int pointer);
  void stop_tracking_route(int pointer);
  void resolve_pointer(int pointer, bool accepted);
  void resolve_all(bool accepted);
  PointerDetails details(const PointerEvent& e) const;
  Offset to_local(Offset global) const { return global + local_shift_; }
  std::int64_t start_timer(std::int64_t delay_us, std::function<void()> fn);
  void cancel_timer(std::int64_t& id);

  GestureBinding& binding_;
  std::set<int> arena_pointers_;  // pointers whose arenas this recognizer is in
  std::set<int> routed_;
  Offset local_shift_;  // local - global of the last accepted press

 private:
  bool disposing_ = false;
};

// Taps with the primary and the secondary button. A tap fails once the pointer moves more than
// kTouchSlop or another gesture wins.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  std::function<void(const PointerDetails&)> on_tap_down, on_tap_up;
  std::function<void()> on_tap, on_tap_cancel;
  std::function<void(const PointerDetails&)> on_secondary_tap_down, on_secondary_tap_up;
  std::function<void()> on_secondary_tap, on_secondary_tap_cancel;

  void handle_event(const PointerEvent& event) override;
  void accept_gesture(int pointer) override;
  void reject_gesture(int pointer) override;

 protected:
  bool is_pointer_allowed(const PointerEvent& down) const override;
  void add_allowed_pointer(const PointerEvent& down) override;

 private:
  void check_down();
  void check_up();
  void reset();
  std::optional<int> primary_;
  bool secondary_ = false;
  Offset origin_;
  PointerDetails down_;
  std::optional<PointerDetails> up_;
  bool won_ = false, sent_down_ = false;
};

// Two primary taps within kDoubleTapTimeoutUs and kDoubleTapSlop of each other. It holds the
// first tap's arena open, so a tap recognizer on the same box only fires once no second tap
// came.
class DoubleTapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~DoubleTapGestureRecognizer() override;
  std::function<void()> on_double_tap;
  std::function<void(const PointerDetails&)> on_double_tap_down;

  void handle_event(const PointerEvent& event) override;
  void accept_gesture(int) override {}
  void reject_gesture(int pointer) override;

 protected:
  bool is_pointer_allowed(const PointerEvent& down) const override;
  void add_allowed_pointer(const PointerEvent& down) override;

 private:
  void reset();
  struct Tracker {
    Offset origin;
  };
  std::map<int, Tracker> trackers_;
  std::optional<int> first_;
  Offset first_position_;
  std::int64_t timer_ = 0;
};

struct LongPressDetails {
  Offset global_position, local_position;
  Offset offset_from_origin;
};

// A press held still for kLongPressTimeoutUs; then moves and the release are reported.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;
  std::uint32_t allowed_buttons = 1;  // VUI_BUTTON_PRIMARY
  std::int64_t delay_us = kLongPressTimeoutUs;
  std::function<void(const LongPressDetails&)> on_long_press_start, on_long_press_move_update,
      on_long_press_end;
  std::function<void()> on_long_press;

  void handle_event(const PointerEvent& event) override;
  void accept_gesture(int pointer) override;
  void reject_gesture(int pointer) override;

 protected:
  bool is_pointer_allowed(const PointerEvent& down) const override;
  void add_allowed_pointer(const PointerEvent& down) override;

 private:
  void reset();
  void fire_start();
  std::optional<int> primary_;
  Offset origin_, last_;
  bool won_ = false, arena_won_ = false;
  std::int64_t timer_ = 0;
};

struct DragStartDetails {
  Offset global_position, local_position;
  PointerDevice kind = PointerDevice::kMouse;
};
struct DragUpdateDetails {
  Offset global_position, local_position;
  Offset delta;          // along the recognizer's axis (both for a pan)
  double primary_delta;  // the delta along the axis (0 for a pan)
};
struct DragEndDetails {
  Offset velocity;  // logical pixels per second
};

enum class DragAxis { kFree, kHorizontal, kVertical };

// A drag that starts once the pointer moved past the slop along its axis, limited to
// `allowed_buttons` (any of them held at the press).
class DragGestureRecognizer : public GestureRecognizer {
 public:
  DragGestureRecognizer(GestureBinding& b, DragAxis axis) : GestureRecognizer(b), axis_(axis) {}
  std::uint32_t allowed_buttons = 1;  // VUI_BUTTON_PRIMARY
  std::function<void(const DragStartDetails&)> on_down;
  std::function<void(const DragStartDetails&)> on_start;
  std::function<void(const DragUpdateDetails&)> on_update;
  std::function<void(const DragEndDetails&)> on_end;
  std::function<void()> on_cancel;

  void handle_event(const PointerEvent& event) override;
  void accept_gesture(int pointer) override;
  void reject_gesture(int pointer) override;
  DragAxis axis() const { return axis_; }

 protected:
  bool is_pointer_allowed(const PointerEvent& down) const override;
  void add_allowed_pointer(const PointerEvent& down) override;

 private:
  Offset along_axis(Offset d) const;
  void reset();
  DragAxis axis_;
  std::optional<int> primary_;
  PointerDevice device_ = PointerDevice::kMouse;
  Offset origin_, last_, pending_;
  bool won_ = false;
  struct Sample {
    std::int64_t t;
    Offset p;
  };
  std::vector<Sample> samples_;
};

}  // namespace velmora::ui
