// The gesture side of one UI instance: the arena, the routes that send a tracked pointer's
// later events to its recognizers, the resolver that gives a wheel signal to exactly one
// handler, and a timer source for recognizers that wait (long press, double tap).
//
// The platform may reuse one pointer id for every press of a mouse; each press gets a fresh
// id here so the arena of a press still held open (a pending double tap) never meets the next.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/gestures/arena.h"
#include "ui/rendering/pointer_event.h"

namespace velmora::ui {

class FrameScheduler;
class GestureRecognizer;

class GestureBinding {
 public:
  explicit GestureBinding(FrameScheduler* scheduler) : scheduler_(scheduler) {}

  GestureArenaManager& arena() { return arena_; }
  FrameScheduler* scheduler() const { return scheduler_; }

  // Gives the event the pointer id of its press sequence (see above). Call once per event
  // before it is dispatched.
  void assign_pointer_id(PointerEvent& event);

  void add_route(int pointer, GestureRecognizer* r);
  void remove_route(int pointer, GestureRecognizer* r);
  // After the event reached the boxes under it: routes, then closes or sweeps the arena, then
  // resolves a wheel signal.
  void after_dispatch(const PointerEvent& event);

  // During the dispatch of a kScroll event: the first registered (deepest) handler gets it.
  void register_signal_handler(std::function<void(const PointerEvent&)> fn) {
    if (!signal_handler_) signal_handler_ = std::move(fn);
  }

 private:
  FrameScheduler* scheduler_;
  GestureArenaManager arena_;
  std::map<int, std::vector<GestureRecognizer*>> routes_;
  std::map<int, int> press_ids_;  // platform pointer id -> id of its current press
  int next_press_id_ = 1000;
  std::function<void(const PointerEvent&)> signal_handler_;
};

}  // namespace velmora::ui
