// The run queue of one engine instance: tasks and timers that run on the UI thread, drained by
// the instance's view window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace velmora::engine {

class TaskQueue {
 public:
  using Task = std::function<void()>;

  // Message posted to the draining window when new tasks arrive.
  static constexpr UINT kDrainMessage = WM_APP + 0x51;

  TaskQueue() = default;
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // The window whose procedure calls drain() and onTimer(); tasks wait until one is attached.
  void attach(HWND window);
  // Any thread. Answers the task id (> 0), or 0 once the queue is closed.
  uint64_t post(Task task, uint32_t delayMs);
  // UI thread. Answers whether the task was still pending.
  bool cancel(uint64_t id);
  // UI thread: runs the tasks that are due, arms timers for the delayed ones.
  void drain();
  // UI thread: the timer of a delayed task fired.
  void onTimer(UINT_PTR id);
  // Drops every pending task and refuses new ones; safe to call from a running task.
  void close();
  bool closed() const;

 private:
  struct Entry {
    uint64_t id;
    uint32_t delayMs;
    Task task;
  };
  void requestDrainLocked();

  mutable std::mutex mutex_;
  std::deque<Entry> incoming_;
  std::map<uint64_t, Task> timers_;  // UI thread only
  HWND window_ = nullptr;
  uint64_t nextId_ = 1;
  bool drainRequested_ = false;
  bool closed_ = false;
};

}  // namespace velmora::engine
