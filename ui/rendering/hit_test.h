// The path of boxes under a point, deepest first, each with the point in its own coordinates.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/foundation/geometry.h"

namespace velmora::ui {

class RenderBox;

struct HitTestEntry {
  RenderBox* target;
  Offset local_position;
  std::weak_ptr<void> alive;  // the target still exists
};

class HitTestResult {
 public:
  void add(RenderBox* target, Offset local);
  const std::vector<HitTestEntry>& path() const { return path_; }
  // Tests a child placed at `offset` in the caller's coordinates.
  bool add_with_paint_offset(Offset offset, Offset position,
                             const std::function<bool(HitTestResult&, Offset)>& fn) {
    return fn(*this, position - offset);
  }
  // Tests through a transform from child to caller coordinates; false when not invertible.
  bool add_with_paint_transform(const Matrix& child_to_parent, Offset position,
                                const std::function<bool(HitTestResult&, Offset)>& fn) {
    Matrix inv;
    if (!child_to_parent.invert(inv)) return false;
    return fn(*this, inv.apply(position));
  }

 private:
  std::vector<HitTestEntry> path_;
};

}  // namespace velmora::ui

#include "ui/rendering/render_box.h"

namespace velmora::ui {
inline void HitTestResult::add(RenderBox* target, Offset local) {
  path_.push_back({target, local, target->liveness()});
}
}  // namespace velmora::ui
