// Frame requests, post-frame callbacks, timers and background work of one UI instance, over the
// platform table. Destroying the scheduler cancels its timers and drops results of work still
// running.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace velmora::ui {

class Platform;

class FrameScheduler {
 public:
  using TimerId = std::int64_t;

  explicit FrameScheduler(const Platform& platform);
  ~FrameScheduler();
  FrameScheduler(const FrameScheduler&) = delete;
  FrameScheduler& operator=(const FrameScheduler&) = delete;

  // Asks the platform for a frame; repeated calls before it begins are merged.
  void schedule_frame();
  bool frame_scheduled() const { return frame_scheduled_; }
  // Called by the frame driver when a frame begins.
  void begin_frame(std::int64_t time_us);
  std::int64_t current_frame_time_us() const { return frame_time_us_; }

  // Transient frame callbacks (tickers): each runs once, with the frame's time, at the start
  // of the next frame, which it schedules. Returns an id for cancel_frame_callback.
  std::int64_t add_frame_callback(std::function<void(std::int64_t)> fn);
  void cancel_frame_callback(std::int64_t id);

  // Runs after the current frame is painted (or after the next one when no frame is running,
  // which is then scheduled).
  void add_post_frame_callback(std::function<void()> fn);
  // Runs the callbacks registered so far; ones they add wait for the next frame.
  void run_post_frame_callbacks();
  bool in_frame() const { return in_frame_; }
  void set_in_frame(bool v) { in_frame_ = v; }

  std::int64_t now_us() const;

  // Calls `fn` after `delay_us` (and every `delay_us` when repeating). Returns 0 on failure.
  TimerId start_timer(std::int64_t delay_us, bool repeat, std::function<void()> fn);
  void cancel_timer(TimerId id);
  std::size_t active_timers() const { return timers_.size(); }

  // Runs `work` on a background thread, then `done` on the UI thread. `work` must use only what
  // it captured by value. Returns false when the platform refused.
  bool post_work(std::function<void()> work, std::function<void()> done);

 private:
  struct TimerEntry {
    FrameScheduler* owner;
    TimerId id;
    std::int64_t platform_id = 0;
    bool repeat;
    std::function<void()> fn;
  };
  struct WorkEntry {
    std::function<void()> work, done;
    std::shared_ptr<std::atomic<bool>> alive;
  };
  static void on_timer(void* user);

  const Platform& platform_;
  bool frame_scheduled_ = false;
  bool in_frame_ = false;
  std::int64_t frame_time_us_ = 0;
  std::vector<std::function<void()>> post_frame_;
  std::map<std::int64_t, std::function<void(std::int64_t)>> frame_callbacks_;
  std::int64_t next_frame_callback_ = 1;
  TimerId next_timer_ = 1;
  std::map<TimerId, std::unique_ptr<TimerEntry>> timers_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace velmora::ui
