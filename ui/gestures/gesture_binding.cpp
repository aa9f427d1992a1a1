/*
 * Implements the per-instance gesture plumbing: it renumbers press sequences, routes tracked
 * pointers to their recognizers, and after each dispatch moves the arena along and hands a pending
 * wheel signal to its handler.
 */
#include "ui/gestures/gesture_binding.h"

#include <algorithm>

#include "ui/gestures/recognizer.h"

namespace velmora::ui {

void GestureBinding::assign_pointer_id(PointerEvent& event) {
  int device_id = event.pointer;
  switch (event.phase) {
    case PointerPhase::kDown:
      // Each down gets a new id, counting up from 1000, and the id is stored under the platform
      // id. Two presses of a mouse that reports the same id become 1000 and then 1001.
      event.pointer = press_ids_[device_id] = next_press_id_++;
      break;
    case PointerPhase::kMove:
    case PointerPhase::kUp:
    case PointerPhase::kCancel: {
      auto it = press_ids_.find(device_id);
      if (it != press_ids_.end()) {
        event.pointer = it->second;
        // Up and cancel end the sequence, so the mapping is dropped. An event with no recorded
        // press keeps its platform id.
        if (event.phase != PointerPhase::kMove) press_ids_.erase(it);
      }
      break;
    }
    default:
      break;
  }
}

void GestureBinding::add_route(int pointer, GestureRecognizer* r) {
  auto& v = routes_[pointer];
  if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}

void GestureBinding::remove_route(int pointer, GestureRecognizer* r) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  std::erase(it->second, r);
  if (it->second.empty()) routes_.erase(it);
}

void GestureBinding::after_dispatch(const PointerEvent& event) {
  auto it = routes_.find(event.pointer);
  if (it != routes_.end()) {
    // Loops over a copy because handle_event may add or remove routes. Each recognizer is checked
    // against the live list, so one removed earlier in this loop is not called.
    std::vector<GestureRecognizer*> copy = it->second;
    for (GestureRecognizer* r : copy) {
      auto now = routes_.find(event.pointer);
      if (now == routes_.end()) break;
      if (std::find(now->second.begin(), now->second.end(), r) == now->second.end()) continue;
      r->handle_event(event);
    }
  }
  // Routing runs before close and sweep, so recognizers see the down before the arena may settle
  // and see the up before the sweep picks a winner.
  if (event.phase == PointerPhase::kDown) {
    arena_.close(event.pointer);
  } else if (event.phase == PointerPhase::kUp || event.phase == PointerPhase::kCancel) {
    arena_.sweep(event.pointer);
  } else if (event.phase == PointerPhase::kScroll && signal_handler_) {
    // The handler is moved out before it is called, so the next scroll event starts with no
    // handler and can register a new one.
    auto fn = std::move(signal_handler_);
    signal_handler_ = nullptr;
    fn(event);
  }
}

}  // namespace velmora::ui
