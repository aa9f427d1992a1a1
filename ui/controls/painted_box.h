// A leaf box that paints with a function: for the small drawings of controls (a check mark, a
// cross, a progress arc). It takes `size` within its constraints and repaints whenever the
// widget is rebuilt, since a function cannot be compared.
#pragma once

#include <functional>

#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class PaintedBox : public LeafRenderObjectWidget {
 public:
  using Painter = std::function<void(Canvas&, const Rect&)>;
  struct Args {
    Size size;
    Painter painter;
    Key key;
  };
  explicit PaintedBox(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

// Adds a circular arc (radians, clockwise from the positive x axis) to `path` as cubic pieces,
// starting with a move to its first point.
void add_arc(Path& path, Offset center, double radius, double start, double sweep);

}  // namespace velmora::ui
