/*
 * Walks the tree depth first, each box before its children, and records every RenderSemantics with
 * its data and its bounds mapped into root coordinates.
 */
#include "ui/rendering/render_semantics.h"

#include <functional>

namespace velmora::ui {

std::vector<SemanticsEntry> semantics_of(RenderBox& root) {
  std::vector<SemanticsEntry> out;
  std::function<void(RenderBox&)> walk = [&](RenderBox& box) {
    if (auto* s = dynamic_cast<RenderSemantics*>(&box)) {
      Offset at = s->local_to_global({}, &root);
      Size size = s->size();
      out.push_back({s->data, Rect{at.dx, at.dy, at.dx + size.width, at.dy + size.height}});
    }
    box.visit_children(walk);
  };
  walk(root);
  return out;
}

}  // namespace velmora::ui
