/*
 * Hands tasks from any thread to the UI thread. post appends to a locked list and posts one drain
 * message to the attached window. drain runs due tasks and turns delayed ones into window timers
 * keyed by task id, and onTimer runs each timer's task once. Posts made before attach wait in the
 * list, and close empties both lists and refuses new posts.
 */
#include "task_queue.h"

#include <utility>

namespace velmora::engine {

void TaskQueue::attach(HWND window) {
  std::lock_guard lock(mutex_);
  window_ = window;
  if (!incoming_.empty()) requestDrainLocked();
}

void TaskQueue::requestDrainLocked() {
  // drainRequested_ folds many posts into one pending message; it is set only when PostMessageW
  // succeeds, so the next post retries.
  if (drainRequested_ || window_ == nullptr) return;
  if (PostMessageW(window_, kDrainMessage, 0, 0)) drainRequested_ = true;
}

uint64_t TaskQueue::post(Task task, uint32_t delayMs) {
  std::lock_guard lock(mutex_);
  if (closed_ || !task) return 0;
  const uint64_t id = nextId_++;
  incoming_.push_back(Entry{id, delayMs, std::move(task)});
  requestDrainLocked();
  return id;
}

bool TaskQueue::cancel(uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
      if (it->id == id) {
        incoming_.erase(it);
        return true;
      }
    }
  }
  // Armed timers are touched only on the UI thread, so this part runs without the lock.
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  if (window_ != nullptr) KillTimer(window_, static_cast<UINT_PTR>(id));
  timers_.erase(it);
  return true;
}

void TaskQueue::drain() {
  std::deque<Entry> batch;
  HWND window = nullptr;
  {
    std::lock_guard lock(mutex_);
    drainRequested_ = false;
    batch.swap(incoming_);
    window = window_;
  }
  for (auto& entry : batch) {
    // Once a task closes the queue, the rest of this batch is destroyed without running.
    if (closed()) return;
    if (entry.delayMs == 0) {
      entry.task();
    } else if (window != nullptr &&
               SetTimer(window, static_cast<UINT_PTR>(entry.id), entry.delayMs, nullptr) != 0) {
      timers_.emplace(entry.id, std::move(entry.task));
    }
  }
}

void TaskQueue::onTimer(UINT_PTR id) {
  // Window timers repeat, so the timer is killed first to make each delayed task run once.
  if (window_ != nullptr) KillTimer(window_, id);
  auto it = timers_.find(static_cast<uint64_t>(id));
  if (it == timers_.end() || closed()) return;
  Task task = std::move(it->second);
  timers_.erase(it);
  task();
}

void TaskQueue::close() {
  std::deque<Entry> dropped;
  std::map<uint64_t, Task> droppedTimers;
  HWND window = nullptr;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(incoming_);
    window = window_;
    window_ = nullptr;
  }
  droppedTimers.swap(timers_);
  if (window != nullptr && IsWindow(window)) {
    for (const auto& [id, task] : droppedTimers) KillTimer(window, static_cast<UINT_PTR>(id));
  }
  // The dropped tasks are destroyed here, after the lock: their captures may own things whose
  // destruction calls back into the queue.
}

bool TaskQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace velmora::engine
