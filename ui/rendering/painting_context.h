// What a box paints with: the frame's canvas plus helpers for clip, opacity and transform layers
// that restore the canvas afterwards.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/canvas.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

// How far past its box a box may paint: enough for the blur of the toolkit's shadows, which a
// card draws outside its own box.
inline constexpr double kPaintOverflow = 32;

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

  // Paints with `visible` (in the painter's space) as the only area that shows, as a scroll
  // viewport does: children wholly outside it are not painted at all.
  void push_visible_area(const Rect& visible, const Painter& painter, Offset offset);
  // Whether a box at `rect` (in the painter's space) can show any of its painting.
  bool may_show(const Rect& rect) const;

 private:
  Canvas& canvas_;
  std::optional<Rect> visible_;  // none: everything may show
};

}  // namespace velmora::ui
