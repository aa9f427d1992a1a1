// Hands a completion from a worker thread back to the thread that started the work.
#pragma once

#include <functional>
#include <memory>

namespace velmora::update {

class LoopPost {
 public:
  virtual ~LoopPost() = default;
  // Called once, from any thread: `task` runs later on the captured thread's loop.
  virtual void post(std::function<void()> task) = 0;
};

// Captures the calling thread (Windows: a message-only window of that thread; elsewhere: the
// thread's completion queue). Null when that is not possible.
std::unique_ptr<LoopPost> captureCallingLoop();

// Runs the completions waiting for the calling thread; waits up to timeoutMs for the first.
int pumpCallingLoop(int timeoutMs);

}  // namespace velmora::update
