// Completion delivery where no platform message loop exists: a queue per thread, emptied by
// common_pump_callbacks on that thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "loop_post.h"

namespace velmora::update {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;
};

// The calling thread's queue. Shared with every worker that will post to it, so a thread that
// ends before its completions arrive leaves no dangling queue behind.
std::shared_ptr<Queue>& threadQueue() {
  thread_local std::shared_ptr<Queue> queue = std::make_shared<Queue>();
  return queue;
}

class QueuePost final : public LoopPost {
 public:
  explicit QueuePost(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
  void post(std::function<void()> task) override {
    {
      std::lock_guard lock(queue_->mutex);
      queue_->tasks.push_back(std::move(task));
    }
    queue_->ready.notify_all();
  }

 private:
  std::shared_ptr<Queue> queue_;
};

}  // namespace

std::unique_ptr<LoopPost> captureCallingLoop() {
  return std::make_unique<QueuePost>(threadQueue());
}

int pumpCallingLoop(int timeoutMs) {
  Queue& queue = *threadQueue();
  std::deque<std::function<void()>> tasks;
  {
    std::unique_lock lock(queue.mutex);
    queue.ready.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                         [&] { return !queue.tasks.empty(); });
    tasks.swap(queue.tasks);
  }
  for (auto& task : tasks) task();
  return static_cast<int>(tasks.size());
}

}  // namespace velmora::update
