/*
 * Works out hover transitions from the hit-test path. The regions now under the pointer are
 * compared with the weakly held set from the last call. Exit goes to regions that left, enter to
 * new ones, and hover to every current one on hover or move events. The cursor is chosen last.
 */
#include "ui/gestures/mouse_tracker.h"

#include <algorithm>

#include "ui/painting/platform_table.h"

namespace velmora::ui {

void MouseTracker::update(const PointerEvent& event, const HitTestResult& hits) {
  last_ = event.position;
  std::vector<std::shared_ptr<MouseRegionAnnotation>> now;
  for (const HitTestEntry& e : hits.path()) {
    if (auto* r = dynamic_cast<RenderMouseRegion*>(e.target)) now.push_back(r->shared_annotation());
  }
  auto contains = [&](const std::shared_ptr<MouseRegionAnnotation>& a) {
    return std::find(now.begin(), now.end(), a) != now.end();
  };
  // Leaving goes deepest first, entering outermost first.
  std::vector<std::shared_ptr<MouseRegionAnnotation>> before;
  // Regions destroyed since the last call have expired and are dropped without an exit.
  for (auto& w : inside_)
    if (auto a = w.lock()) before.push_back(a);
  for (auto& a : before)
    if (!contains(a) && a->box && a->on_exit) a->on_exit(event);
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    bool was = std::find(before.begin(), before.end(), *it) != before.end();
    if (!was && (*it)->on_enter) (*it)->on_enter(event);
  }
  if (event.phase == PointerPhase::kHover || event.phase == PointerPhase::kMove) {
    for (auto& a : now)
      if (a->on_hover) a->on_hover(event);
  }
  // Only weak references are kept, so the tracker never keeps a removed region alive.
  inside_.assign(now.begin(), now.end());
  // The deepest box that names a cursor at the pointer decides: a region, or a text's span.
  int cursor = VUI_CURSOR_BASIC;
  for (const HitTestEntry& e : hits.path()) {
    if (e.alive.expired()) continue;
    if (auto c = e.target->cursor_at(e.local_position)) {
      cursor = *c;
      break;
    }
  }
  // set_cursor_ runs only when the cursor changes. cursor_ starts at -1, so the first update
  // reports any other value.
  if (cursor != cursor_) {
    cursor_ = cursor;
    if (set_cursor_) set_cursor_(cursor);
  }
}

void MouseTracker::exit_all(const PointerEvent& event) {
  // An empty hit test makes every region exit and puts the cursor back to VUI_CURSOR_BASIC.
  update(event, HitTestResult{});
  last_.reset();
}

}  // namespace velmora::ui
