/*
 * Implements the gesture recognizers on top of GestureBinding. The base class records which
 * pointers it routes and which arenas it still sits in. Each subclass turns routed events and
 * arena verdicts into callbacks. A down reaches add_pointer, which filters by device and calls
 * add_allowed_pointer, which joins the route and the arena through start_tracking. Later events
 * arrive through handle_event, and the arena answers through accept_gesture and reject_gesture.
 * Subclasses usually copy what they need and reset before calling user callbacks.
 */
#include "ui/gestures/recognizer.h"

#include <cmath>

#include "ui/gestures/gesture_binding.h"
#include "ui/painting/platform_table.h"
#include "ui/scheduler/frame_scheduler.h"

namespace velmora::ui {

namespace {
double distance(Offset a, Offset b) {
  return std::hypot(a.dx - b.dx, a.dy - b.dy);
}
double length(Offset a) {
  return std::hypot(a.dx, a.dy);
}
}  // namespace

// ---- base -------------------------------------------------------------------------------------

GestureRecognizer::~GestureRecognizer() {
  // Leaves every route and arena, so the binding keeps no pointer to this recognizer.
  dispose();
}

void GestureRecognizer::dispose() {
  // disposing_ turns a nested call during the loops below into a no-op.
  if (disposing_) return;
  disposing_ = true;
  // Both loops run over copies, because the callbacks reached through resolve erase from
  // arena_pointers_.
  for (int p : std::set<int>(routed_)) binding_.remove_route(p, this);
  routed_.clear();
  for (int p : std::set<int>(arena_pointers_)) binding_.arena().resolve(p, this, false);
  arena_pointers_.clear();
  disposing_ = false;
}

bool GestureRecognizer::is_pointer_allowed(const PointerEvent& down) const {
  // An empty supported_devices set accepts every device.
  return supported_devices.empty() || supported_devices.count(down.device);
}

void GestureRecognizer::add_pointer(const PointerEvent& down, Offset local) {
  if (!is_pointer_allowed(down)) return;
  // local_shift_ is the difference between the local and global position of the down. It applies
  // to the rest of this press.
  local_shift_ = local - down.position;
  add_allowed_pointer(down);
}

void GestureRecognizer::start_tracking(int pointer) {
  binding_.add_route(pointer, this);
  routed_.insert(pointer);
  arena_pointers_.insert(pointer);
  binding_.arena().add(pointer, this);
}

void GestureRecognizer::stop_tracking_route(int pointer) {
  // Calls the binding only if the pointer was still routed.
  if (routed_.erase(pointer)) binding_.remove_route(pointer, this);
}

void GestureRecognizer::resolve_pointer(int pointer, bool accepted) {
  // Ignores pointers whose arena is already settled for this recognizer. A rejection forgets the
  // pointer before the arena calls back; an acceptance is forgotten in accept_gesture.
  if (!arena_pointers_.count(pointer)) return;
  if (!accepted) arena_pointers_.erase(pointer);
  binding_.arena().resolve(pointer, this, accepted);
}

void GestureRecognizer::resolve_all(bool accepted) {
  for (int p : std::set<int>(arena_pointers_)) resolve_pointer(p, accepted);
}

PointerDetails GestureRecognizer::details(const PointerEvent& e) const {
  return {e.position, to_local(e.position), e.device, e.buttons};
}

std::int64_t GestureRecognizer::start_timer(std::int64_t delay_us, std::function<void()> fn) {
  FrameScheduler* s = binding_.scheduler();
  // With no scheduler, no timer starts and 0 is returned. An id of 0 means "no timer" throughout.
  return s ? s->start_timer(delay_us, false, std::move(fn)) : 0;
}

void GestureRecognizer::cancel_timer(std::int64_t& id) {
  // Clears the id in every case, so a second call does nothing.
  if (id && binding_.scheduler()) binding_.scheduler()->cancel_timer(id);
  id = 0;
}

// ---- tap --------------------------------------------------------------------------------------

bool TapGestureRecognizer::is_pointer_allowed(const PointerEvent& down) const {
  if (!GestureRecognizer::is_pointer_allowed(down)) return false;
  // A primary press is taken only when some primary callback is set, and a secondary press only
  // when some secondary callback is set. Primary is checked first, so a press with both bits
  // counts as primary. Other buttons are refused.
  if (down.buttons & VUI_BUTTON_PRIMARY) return on_tap_down || on_tap_up || on_tap || on_tap_cancel;
  if (down.buttons & VUI_BUTTON_SECONDARY)
    return on_secondary_tap_down || on_secondary_tap_up || on_secondary_tap ||
           on_secondary_tap_cancel;
  return false;
}

void TapGestureRecognizer::add_allowed_pointer(const PointerEvent& down) {
  start_tracking(down.pointer);
  // Later pointers still join the route and the arena; handle_event rejects them when they lift or
  // cancel.
  if (primary_) return;  // joins the arena but the first press is the tap
  primary_ = down.pointer;
  secondary_ = !(down.buttons & VUI_BUTTON_PRIMARY);
  origin_ = down.position;
  down_ = details(down);
  up_.reset();
  won_ = sent_down_ = false;
}

void TapGestureRecognizer::handle_event(const PointerEvent& e) {
  if (!primary_ || e.pointer != *primary_) {
    if (e.phase == PointerPhase::kUp || e.phase == PointerPhase::kCancel) {
      stop_tracking_route(e.pointer);
      resolve_pointer(e.pointer, false);
    }
    return;
  }
  switch (e.phase) {
    case PointerPhase::kMove:
      // Moving farther than kTouchSlop from the down before winning gives up the arena. After the
      // win, movement is ignored.
      if (!won_ && distance(e.position, origin_) > kTouchSlop) resolve_pointer(e.pointer, false);
      break;
    case PointerPhase::kUp:
      stop_tracking_route(e.pointer);
      up_ = details(e);
      // If the arena has not decided yet, the up is kept and the tap completes later in
      // accept_gesture.
      check_up();
      break;
    case PointerPhase::kCancel:
      stop_tracking_route(e.pointer);
      resolve_pointer(e.pointer, false);
      break;
    default:
      break;
  }
}

void TapGestureRecognizer::check_down() {
  if (sent_down_) return;
  sent_down_ = true;
  if (secondary_) {
    if (on_secondary_tap_down) on_secondary_tap_down(down_);
  } else if (on_tap_down) {
    on_tap_down(down_);
  }
}

void TapGestureRecognizer::check_up() {
  // Needs both the win and the up. Whichever arrives second completes the tap.
  if (!won_ || !up_) return;
  // Sends the down if it has not gone out yet, so a tap always reports down before up.
  check_down();
  PointerDetails up = *up_;
  bool secondary = secondary_;
  // Callbacks may drop this recognizer's widget; take what is needed first.
  auto tap_up = secondary ? on_secondary_tap_up : on_tap_up;
  auto tap = secondary ? on_secondary_tap : on_tap;
  // Clears primary_ before the callbacks, so a callback may begin a new press.
  reset();
  if (tap_up) tap_up(up);
  if (tap) tap();
}

void TapGestureRecognizer::accept_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_) return;
  won_ = true;
  // A win before the up sends the tap down at once; check_up then waits for the up.
  check_down();
  check_up();
}

void TapGestureRecognizer::reject_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_) return;
  stop_tracking_route(pointer);
  bool sent = sent_down_;
  auto cancel = secondary_ ? on_secondary_tap_cancel : on_tap_cancel;
  reset();
  // Cancel is reported only if a tap down was sent.
  if (sent && cancel) cancel();
}

void TapGestureRecognizer::reset() {
  primary_.reset();
  up_.reset();
  won_ = sent_down_ = false;
}

// ---- double tap -------------------------------------------------------------------------------

DoubleTapGestureRecognizer::~DoubleTapGestureRecognizer() {
  cancel_timer(timer_);
}

bool DoubleTapGestureRecognizer::is_pointer_allowed(const PointerEvent& down) const {
  return GestureRecognizer::is_pointer_allowed(down) && (down.buttons & VUI_BUTTON_PRIMARY) &&
         (on_double_tap || on_double_tap_down);
}

void DoubleTapGestureRecognizer::add_allowed_pointer(const PointerEvent& down) {
  // A press farther than kDoubleTapSlop from where the first tap lifted starts over. The first
  // tap's arena is rejected and released, and this press becomes a new first tap.
  if (first_ && distance(down.position, first_position_) > kDoubleTapSlop) reset();
  trackers_[down.pointer] = {down.position};
  start_tracking(down.pointer);
  // on_double_tap_down fires on the second down, before the second up decides anything.
  if (first_ && on_double_tap_down) on_double_tap_down(details(down));
}

void DoubleTapGestureRecognizer::handle_event(const PointerEvent& e) {
  auto it = trackers_.find(e.pointer);
  if (it == trackers_.end()) return;
  switch (e.phase) {
    case PointerPhase::kMove:
      // Moving beyond kTouchSlop drops this pointer and, when a first tap is waiting, the whole
      // attempt.
      if (distance(e.position, it->second.origin) > kTouchSlop) {
        trackers_.erase(it);
        stop_tracking_route(e.pointer);
        resolve_pointer(e.pointer, false);
        if (first_) reset();
      }
      break;
    case PointerPhase::kUp:
      stop_tracking_route(e.pointer);
      if (!first_) {
        // First tap: keep its arena open until a second tap comes or the time runs out.
        first_ = e.pointer;
        first_position_ = e.position;
        // Holding stops the sweep on this up from settling the arena, so the other recognizers on
        // the first press neither win nor lose yet.
        binding_.arena().hold(e.pointer);
        // If no second tap arrives within kDoubleTapTimeoutUs, reset rejects the first press and
        // releases its arena. The pending sweep then picks the winner among the rest.
        timer_ = start_timer(kDoubleTapTimeoutUs, [this] {
          timer_ = 0;
          reset();
        });
      } else {
        // first_ and trackers_ are cleared before resolving, so a reset reached through a callback
        // cannot reject these pointers. The first arena was closed when its down was dispatched,
        // so accepting it settles it at once, and the release after it finds no arena.
        int first = *first_;
        int second = e.pointer;
        cancel_timer(timer_);
        trackers_.clear();
        first_.reset();
        resolve_pointer(first, true);
        binding_.arena().release(first);
        resolve_pointer(second, true);
        // resolve_pointer keeps accepted ids, so both are erased here.
        arena_pointers_.erase(first);
        arena_pointers_.erase(second);
        if (on_double_tap) on_double_tap();
      }
      break;
    case PointerPhase::kCancel:
      trackers_.erase(it);
      stop_tracking_route(e.pointer);
      resolve_pointer(e.pointer, false);
      reset();
      break;
    default:
      break;
  }
}

void DoubleTapGestureRecognizer::reject_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  trackers_.erase(pointer);
  stop_tracking_route(pointer);
  // Losing the first tap's arena ends the attempt.
  if (first_ && *first_ == pointer) reset();
}

void DoubleTapGestureRecognizer::reset() {
  cancel_timer(timer_);
  if (first_) {
    int first = *first_;
    first_.reset();
    resolve_pointer(first, false);
    binding_.arena().release(first);
  }
  // Loops over a copy because resolve_pointer can call back into reject_gesture, which erases from
  // trackers_.
  for (auto& [p, t] : std::map<int, Tracker>(trackers_)) {
    stop_tracking_route(p);
    resolve_pointer(p, false);
  }
  trackers_.clear();
}

// ---- long press -------------------------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
  cancel_timer(timer_);
}

bool LongPressGestureRecognizer::is_pointer_allowed(const PointerEvent& down) const {
  // Handles one press at a time: a down while another is tracked is refused.
  return GestureRecognizer::is_pointer_allowed(down) && (down.buttons & allowed_buttons) &&
         !primary_;
}

void LongPressGestureRecognizer::add_allowed_pointer(const PointerEvent& down) {
  primary_ = down.pointer;
  origin_ = last_ = down.position;
  won_ = arena_won_ = false;
  start_tracking(down.pointer);
  // When delay_us passes, the long press starts at once if the arena already chose this
  // recognizer. Otherwise it claims the arena, and accept_gesture then fires start, because timer_
  // is already 0.
  timer_ = start_timer(delay_us, [this] {
    timer_ = 0;
    if (!primary_) return;
    if (arena_won_) {
      fire_start();
    } else {
      resolve_pointer(*primary_, true);
    }
  });
}

void LongPressGestureRecognizer::handle_event(const PointerEvent& e) {
  if (!primary_ || e.pointer != *primary_) return;
  switch (e.phase) {
    case PointerPhase::kMove:
      last_ = e.position;
      if (!won_) {
        // Before the long press starts, drifting beyond kTouchSlop gives it up. After it starts,
        // each move reports its offset from the down.
        if (distance(e.position, origin_) > kTouchSlop) resolve_pointer(e.pointer, false);
      } else if (on_long_press_move_update) {
        on_long_press_move_update({e.position, to_local(e.position), e.position - origin_});
      }
      break;
    case PointerPhase::kUp: {
      // Values are copied before reset so the end callback can run after the state is cleared.
      bool won = won_;
      auto end = on_long_press_end;
      LongPressDetails d{e.position, to_local(e.position), e.position - origin_};
      stop_tracking_route(e.pointer);
      // An up before the long press started counts as a rejection, and no end is sent.
      if (!won) {
        resolve_pointer(e.pointer, false);
        reset();
        return;
      }
      reset();
      if (end) end(d);
      break;
    }
    case PointerPhase::kCancel:
      stop_tracking_route(e.pointer);
      resolve_pointer(e.pointer, false);
      reset();
      break;
    default:
      break;
  }
}

void LongPressGestureRecognizer::accept_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_ || won_) return;
  // Winning by default (everyone else gave up) still waits for the time to pass.
  if (timer_) {
    arena_won_ = true;
    return;
  }
  fire_start();
}

void LongPressGestureRecognizer::fire_start() {
  won_ = true;
  // Reports the latest position, which may be up to kTouchSlop from the origin.
  if (on_long_press_start) on_long_press_start({last_, to_local(last_), last_ - origin_});
  if (on_long_press) on_long_press();
}

void LongPressGestureRecognizer::reject_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_) return;
  stop_tracking_route(pointer);
  reset();
}

void LongPressGestureRecognizer::reset() {
  cancel_timer(timer_);
  primary_.reset();
  won_ = false;
  arena_won_ = false;
}

// ---- drag -------------------------------------------------------------------------------------

bool DragGestureRecognizer::is_pointer_allowed(const PointerEvent& down) const {
  // Handles one press at a time, and only with an allowed button.
  return GestureRecognizer::is_pointer_allowed(down) && (down.buttons & allowed_buttons) &&
         !primary_;
}

void DragGestureRecognizer::add_allowed_pointer(const PointerEvent& down) {
  primary_ = down.pointer;
  device_ = down.device;
  origin_ = last_ = down.position;
  pending_ = {};
  won_ = false;
  samples_ = {{down.time_us, down.position}};
  start_tracking(down.pointer);
  // on_down fires for every accepted press, before the arena decides.
  if (on_down) on_down({down.position, to_local(down.position), down.device});
}

// Keeps only the component along the drag axis; any other axis value keeps both components.
Offset DragGestureRecognizer::along_axis(Offset d) const {
  switch (axis_) {
    case DragAxis::kHorizontal:
      return {d.dx, 0};
    case DragAxis::kVertical:
      return {0, d.dy};
    default:
      return d;
  }
}

void DragGestureRecognizer::handle_event(const PointerEvent& e) {
  if (!primary_ || e.pointer != *primary_) return;
  switch (e.phase) {
    case PointerPhase::kMove: {
      Offset delta = e.position - last_;
      last_ = e.position;
      samples_.push_back({e.time_us, e.position});
      // Keeps at most 20 samples, dropping the oldest.
      if (samples_.size() > 20) samples_.erase(samples_.begin());
      if (!won_) {
        // Before the win, movement accumulates. Once its length along the axis passes drag_slop
        // for the device, the drag claims the arena. For example, a vertical drag with pending
        // (30, 5) measures 5, so sideways motion alone never claims it.
        pending_ = pending_ + delta;
        if (length(along_axis(pending_)) > drag_slop(device_)) resolve_pointer(e.pointer, true);
      } else if (on_update) {
        Offset d = along_axis(delta);
        // The last field is the movement along the axis, or 0 when both axes are free.
        on_update({e.position, to_local(e.position), d,
                   axis_ == DragAxis::kHorizontal ? d.dx
                   : axis_ == DragAxis::kVertical ? d.dy
                                                  : 0});
      }
      break;
    }
    case PointerPhase::kUp: {
      stop_tracking_route(e.pointer);
      if (!won_) {
        resolve_pointer(e.pointer, false);
        reset();
        return;
      }
      // Velocity over the last 100 ms of movement.
      Offset v;
      // Uses the oldest sample within 100 ms that is strictly before the up, and divides its
      // displacement by the elapsed time. For example, 40 px over 50 ms gives 800 px/s. With no
      // such sample, v stays default-constructed.
      for (const Sample& s : samples_) {
        if (e.time_us - s.t <= 100'000 && e.time_us > s.t) {
          double dt = double(e.time_us - s.t) / 1e6;
          v = along_axis((e.position - s.p) * (1 / dt));
          break;
        }
      }
      // on_end is copied before reset because the callback may destroy this recognizer.
      auto end = on_end;
      reset();
      if (end) end({v});
      break;
    }
    case PointerPhase::kCancel: {
      stop_tracking_route(e.pointer);
      bool won = won_;
      resolve_pointer(e.pointer, false);
      auto cancel = on_cancel;
      reset();
      // Cancel is reported only for a drag that had started.
      if (won && cancel) cancel();
      break;
    }
    default:
      break;
  }
}

void DragGestureRecognizer::accept_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_ || won_) return;
  won_ = true;
  // pending_ sums every move since the down, so last_ minus pending_ is the down position.
  Offset start = last_ - pending_;
  if (on_start) on_start({start, to_local(start), device_});
  Offset d = along_axis(pending_);
  pending_ = {};
  // The catch-up update is skipped when nothing moved along the axis, for example after a default
  // win before any movement.
  if (on_update && (d.dx != 0 || d.dy != 0)) {
    on_update({last_, to_local(last_), d,
               axis_ == DragAxis::kHorizontal ? d.dx
               : axis_ == DragAxis::kVertical ? d.dy
                                              : 0});
  }
}

void DragGestureRecognizer::reject_gesture(int pointer) {
  arena_pointers_.erase(pointer);
  if (!primary_ || pointer != *primary_) return;
  stop_tracking_route(pointer);
  reset();
}

void DragGestureRecognizer::reset() {
  primary_.reset();
  won_ = false;
  pending_ = {};
}

}  // namespace velmora::ui
