/*
 * Drives one UI instance's frames, timers and background work through the platform's scheduler
 * table. Frame requests are merged behind frame_scheduled_, and timers are kept in timers_ under
 * the toolkit's own ids. The shared alive_ flag links the destructor to work that is still
 * running.
 */
#include "ui/scheduler/frame_scheduler.h"

#include "ui/painting/platform.h"

namespace velmora::ui {

FrameScheduler::FrameScheduler(const Platform& platform) : platform_(platform) {}

FrameScheduler::~FrameScheduler() {
  // Cleared first, so any work completion still in flight skips its done callback.
  alive_->store(false);
  for (auto& [id, t] : timers_) platform_.scheduler().cancel_timer(platform_.ctx(), t->platform_id);
}

void FrameScheduler::schedule_frame() {
  if (frame_scheduled_) return;
  frame_scheduled_ = true;
  platform_.scheduler().request_frame(platform_.ctx());
}

void FrameScheduler::begin_frame(std::int64_t time_us) {
  // Cleared before the callbacks run, so a callback that adds another one requests a fresh frame.
  frame_scheduled_ = false;
  frame_time_us_ = time_us;
  // Callbacks leave the map before any of them runs, so ones added meanwhile wait for the next
  // frame; clear() puts the moved-from map into a known empty state.
  auto due = std::move(frame_callbacks_);
  frame_callbacks_.clear();
  for (auto& [id, fn] : due) fn(time_us);
}

std::int64_t FrameScheduler::add_frame_callback(std::function<void(std::int64_t)> fn) {
  std::int64_t id = next_frame_callback_++;
  frame_callbacks_[id] = std::move(fn);
  schedule_frame();
  return id;
}

void FrameScheduler::cancel_frame_callback(std::int64_t id) {
  frame_callbacks_.erase(id);
}

void FrameScheduler::add_post_frame_callback(std::function<void()> fn) {
  post_frame_.push_back(std::move(fn));
  if (!in_frame_) schedule_frame();
}

void FrameScheduler::run_post_frame_callbacks() {
  std::vector<std::function<void()>> now;
  now.swap(post_frame_);
  for (auto& fn : now) fn();
}

std::int64_t FrameScheduler::now_us() const {
  return platform_.now_us();
}

void FrameScheduler::on_timer(void* user) {
  auto* e = static_cast<TimerEntry*>(user);
  FrameScheduler* self = e->owner;
  TimerId id = e->id;
  if (e->repeat) {
    // A copy is run because cancelling inside the callback destroys the entry that holds it.
    auto fn = e->fn;  // the callback may cancel its own timer
    fn();
    return;
  }
  auto it = self->timers_.find(id);
  if (it == self->timers_.end()) return;
  // A one-shot entry leaves timers_ before its callback runs, so active_timers no longer counts
  // it; the local unique_ptr keeps the callback alive until it returns.
  std::unique_ptr<TimerEntry> entry = std::move(it->second);
  self->timers_.erase(it);
  entry->fn();
}

FrameScheduler::TimerId FrameScheduler::start_timer(std::int64_t delay_us, bool repeat,
                                                    std::function<void()> fn) {
  // The entry sits in timers_ before the platform call, and its address is the user data handed
  // back to on_timer.
  auto e = std::make_unique<TimerEntry>(TimerEntry{this, next_timer_++, 0, repeat, std::move(fn)});
  TimerEntry* raw = e.get();
  TimerId id = raw->id;
  timers_[id] = std::move(e);
  raw->platform_id =
      platform_.scheduler().start_timer(platform_.ctx(), delay_us, repeat ? 1 : 0, &on_timer, raw);
  // A platform id of 0 means the platform refused, so the entry is removed and 0 returned.
  if (raw->platform_id == 0) {
    timers_.erase(id);
    return 0;
  }
  return id;
}

void FrameScheduler::cancel_timer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  platform_.scheduler().cancel_timer(platform_.ctx(), it->second->platform_id);
  timers_.erase(it);
}

bool FrameScheduler::post_work(std::function<void()> work, std::function<void()> done) {
  auto* e = new WorkEntry{std::move(work), std::move(done), alive_};
  vui_result rc = platform_.scheduler().post_work(
      platform_.ctx(), [](void* u) { static_cast<WorkEntry*>(u)->work(); },
      [](void* u) {
        // The completion owns the entry and frees it; done runs only while the scheduler is alive.
        std::unique_ptr<WorkEntry> entry(static_cast<WorkEntry*>(u));
        if (entry->alive->load() && entry->done) entry->done();
      },
      e);
  if (rc != VUI_OK) {
    delete e;
    return false;
  }
  return true;
}

}  // namespace velmora::ui
