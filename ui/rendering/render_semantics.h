// What a part of the screen means to assistive technology: a box that describes its subtree
// with a label (an image's description, say). `semantics_of` reads the described boxes of a
// render tree in paint order, the way an accessibility bridge walks it.
#pragma once

#include <string>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

struct SemanticsData {
  std::string label;
  bool image = false;
};

class RenderSemantics : public RenderProxyBox {
 public:
  SemanticsData data;
};

struct SemanticsEntry {
  SemanticsData data;
  Rect rect;  // in the root's coordinates
};

std::vector<SemanticsEntry> semantics_of(RenderBox& root);

}  // namespace velmora::ui
