/*
 * Keeps the offset and a raw pointer to the one attached client. Every change goes through
 * set_offset, which clamps it once metrics are known and then tells the client and the listeners.
 * animate_to drives one lazily made AnimationController from 0 to 1 and maps its value through the
 * stored curve between from_ and to_.
 */
#include "ui/widgets/scroll_controller.h"

#include <algorithm>

namespace velmora::ui {

// The animation stops first, then the client is told so that it drops its pointer.
ScrollController::~ScrollController() {
  animation_.reset();
  if (client_) client_->scroll_controller_gone();
}

void ScrollController::attach(ScrollClient* client) {
  client_ = client;
}

void ScrollController::detach(ScrollClient* client) {
  // A detach from any client other than the attached one is ignored.
  if (client_ != client) return;
  client_ = nullptr;
  animation_.reset();
  has_metrics_ = false;
}

void ScrollController::set_offset(double v) {
  if (has_metrics_) v = std::clamp(v, 0.0, max_);
  if (v == offset_) return;
  offset_ = v;
  if (client_) client_->scroll_offset_changed();
  notify_listeners();
}

void ScrollController::jump_to(double offset) {
  if (animation_) animation_->stop();
  set_offset(offset);
}

// With no client scheduler, or a duration of zero or less, this jumps. The controller's listener
// reads from_, to_ and curve_, so a later call reuses it. A run from 0 to 100 with a linear curve
// is at 50 halfway through.
void ScrollController::animate_to(double offset, std::int64_t duration_us, Curve curve) {
  FrameScheduler* s = client_ ? client_->scroll_scheduler() : nullptr;
  if (!s || duration_us <= 0) {
    jump_to(offset);
    return;
  }
  if (has_metrics_) offset = std::clamp(offset, 0.0, max_);
  from_ = offset_;
  to_ = offset;
  curve_ = curve ? std::move(curve) : Curve(curves::linear);
  if (!animation_) {
    animation_ = std::make_unique<AnimationController>(*s, AnimationController::Args{});
    animation_->add_listener(
        [this] { set_offset(from_ + (to_ - from_) * curve_(animation_->value())); });
  }
  animation_->stop();
  animation_->set_value(0);
  animation_->animate_to(1, duration_us, curves::linear);
}

// A negative extent counts as 0: a max of -30 with offset 20 pulls the offset to 0. This tells
// only listeners and not the client.
void ScrollController::apply_metrics(double max_scroll_extent, double viewport_dimension) {
  max_ = std::max(0.0, max_scroll_extent);
  viewport_ = viewport_dimension;
  has_metrics_ = true;
  if (offset_ > max_ || offset_ < 0) {
    offset_ = std::clamp(offset_, 0.0, max_);
    notify_listeners();
  }
}

}  // namespace velmora::ui
