// Follows the mouse over hover regions: compares the regions under the pointer with the last
// set, reports leaving and entering, and sets the cursor of the deepest box that names one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/rendering/hit_test.h"
#include "ui/rendering/render_mouse_region.h"

namespace velmora::ui {

class MouseTracker {
 public:
  explicit MouseTracker(std::function<void(int)> set_cursor) : set_cursor_(std::move(set_cursor)) {}
  // `hits` is the hit test at the event's position (empty when the mouse left the view).
  void update(const PointerEvent& event, const HitTestResult& hits);
  // The mouse left the view.
  void exit_all(const PointerEvent& event);
  std::optional<Offset> last_position() const { return last_; }
  int cursor() const { return cursor_; }

 private:
  std::function<void(int)> set_cursor_;
  std::vector<std::weak_ptr<MouseRegionAnnotation>> inside_;
  std::optional<Offset> last_;
  int cursor_ = -1;
};

}  // namespace velmora::ui
