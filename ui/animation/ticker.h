// Calls back once per frame while active, with the time since it started.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora::ui {

class FrameScheduler;

class Ticker {
 public:
  Ticker(FrameScheduler& scheduler, std::function<void(std::int64_t elapsed_us)> on_tick)
      : scheduler_(scheduler), on_tick_(std::move(on_tick)) {}
  ~Ticker() { stop(); }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // Starts counting at the next frame (elapsed 0 then).
  void start();
  void stop();
  bool active() const { return active_; }

 private:
  void schedule();
  FrameScheduler& scheduler_;
  std::function<void(std::int64_t)> on_tick_;
  bool active_ = false;
  std::int64_t start_us_ = -1;
  std::int64_t callback_ = 0;
};

}  // namespace velmora::ui
