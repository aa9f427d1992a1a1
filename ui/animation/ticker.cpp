/*
 * Repeats a frame callback through the FrameScheduler. The first frame after start sets the time
 * origin, and each callback registers the next one before it reports the elapsed time.
 */
#include "ui/animation/ticker.h"

#include "ui/scheduler/frame_scheduler.h"

namespace velmora::ui {

void Ticker::start() {
  stop();
  active_ = true;
  start_us_ = -1;
  schedule();
}

void Ticker::stop() {
  if (callback_) scheduler_.cancel_frame_callback(callback_);
  callback_ = 0;
  active_ = false;
}

void Ticker::schedule() {
  callback_ = scheduler_.add_frame_callback([this](std::int64_t t) {
    callback_ = 0;
    if (start_us_ < 0) start_us_ = t;
    schedule();  // before the tick, which may stop the ticker
    on_tick_(t - start_us_);
  });
}

}  // namespace velmora::ui
