// Named sections of work on one UI instance's timeline, for profiling. Nothing is recorded
// until a sink is set: a section then costs one test, and its name is never even made.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace velmora::ui {

class Timeline {
 public:
  struct Section {
    std::string name;
    std::int64_t start_us = 0;  // steady clock
    std::int64_t duration_us = 0;
  };
  using Sink = std::function<void(const Section&)>;

  // Records every section closed from now on into `sink` (none: stop recording).
  void set_sink(Sink sink) { sink_ = std::move(sink); }
  bool enabled() const { return bool(sink_); }

  // Open while it lives; reports the section to the sink when destroyed (or closed).
  class Scope {
   public:
    Scope() = default;
    Scope(Scope&& o) noexcept
        : timeline_(std::exchange(o.timeline_, nullptr)), section_(std::move(o.section_)) {}
    Scope& operator=(Scope&&) = delete;
    ~Scope() { close(); }
    void close() {
      if (!timeline_) return;
      section_.duration_us = now_us() - section_.start_us;
      if (timeline_->sink_) timeline_->sink_(section_);
      timeline_ = nullptr;
    }

   private:
    friend class Timeline;
    Scope(const Timeline* t, std::string name) : timeline_(t) {
      section_.name = std::move(name);
      section_.start_us = now_us();
    }
    const Timeline* timeline_ = nullptr;
    Section section_;
  };

  // Opens a section named by `name()`, which is called only while recording.
  template <typename NameFn>
  Scope section(NameFn&& name) const {
    if (!enabled()) return Scope();
    return Scope(this, std::forward<NameFn>(name)());
  }

 private:
  static std::int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
  Sink sink_;
};

}  // namespace velmora::ui
