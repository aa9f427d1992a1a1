// What a box paints with: the frame's canvas plus helpers for clip, opacity and transform layers
// that restore the canvas afterwards.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/canvas.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

class PaintingContext {
 public:
  explicit PaintingContext(Canvas& canvas) : canvas_(canvas) {}
  Canvas& canvas() { return canvas_; }

  void paint_child(RenderBox& child, Offset offset) { child.paint(*this, offset); }
  using Painter = std::function<void(PaintingContext&, Offset)>;
  void push_clip_rect(Offset offset, const Rect& clip, const Painter& painter);
  void push_clip_rrect(Offset offset, const RRect& clip, const Painter& painter);
  // alpha 0..255; 0 paints nothing, 255 paints without a layer. `bounds` (in the painter's
  // space) limits the layer to what can show: a layer costs its whole area on every frame, and
  // an unbounded one is the size of the window.
  void push_opacity(Offset offset, int alpha, const Painter& painter,
                    const std::optional<Rect>& bounds = std::nullopt);
  void push_transform(Offset offset, const Matrix& transform, const Painter& painter);

 private:
  Canvas& canvas_;
};

}  // namespace velmora::ui
