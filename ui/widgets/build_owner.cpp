/*
 * Queues dirty elements and rebuilds them. schedule_build_for adds each element once and calls the
 * scheduling callback only when the queue goes from empty to non-empty outside a build.
 * build_scope drains the queue, and forget drops an element that must not be rebuilt.
 */
#include "ui/widgets/build_owner.h"

#include <algorithm>

#include "ui/widgets/framework.h"

namespace velmora::ui {

void BuildOwner::schedule_build_for(Element* e) {
  // A linear search, so an element already queued is not queued twice.
  if (std::find(dirty_.begin(), dirty_.end(), e) != dirty_.end()) return;
  bool first = dirty_.empty();
  dirty_.push_back(e);
  if (first && !building_ && on_build_scheduled_) on_build_scheduled_();
}

void BuildOwner::forget(Element* e) {
  std::erase(dirty_, e);
}

void BuildOwner::build_scope() {
  building_ = true;
  struct Reset {
    bool& b;
    // Clears building_ on every exit from build_scope, including when rebuild throws.
    ~Reset() { b = false; }
  } reset{building_};
  // Elements dirtied during a rebuild join the queue and are drained in this same loop, without
  // calling the callback.
  while (!dirty_.empty()) {
    // The shallowest first: rebuilding it may rebuild (and clean) deeper ones.
    auto it = std::min_element(dirty_.begin(), dirty_.end(),
                               [](Element* a, Element* b) { return a->depth() < b->depth(); });
    Element* e = *it;
    dirty_.erase(it);
    e->rebuild();
  }
}

}  // namespace velmora::ui
