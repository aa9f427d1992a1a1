#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void PaintingContext::push_clip_rect(Offset offset, const Rect& clip, const Painter& painter) {
  canvas_.save();
  canvas_.clip_rect(clip.shift(offset));
  painter(*this, offset);
  canvas_.restore();
}

void PaintingContext::push_clip_rrect(Offset offset, const RRect& clip, const Painter& painter) {
  canvas_.save();
  canvas_.clip_rrect(clip.shift(offset));
  painter(*this, offset);
  canvas_.restore();
}

void PaintingContext::push_opacity(Offset offset, int alpha, const Painter& painter,
                                   const std::optional<Rect>& bounds) {
  if (alpha <= 0) return;
  if (alpha >= 255) {
    painter(*this, offset);
    return;
  }
  canvas_.save_layer_alpha(bounds, alpha);
  painter(*this, offset);
  canvas_.restore();
}

void PaintingContext::push_transform(Offset offset, const Matrix& transform,
                                     const Painter& painter) {
  canvas_.save();
  canvas_.translate(offset.dx, offset.dy);
  canvas_.transform(transform);
  painter(*this, Offset{});
  canvas_.restore();
}

}  // namespace velmora::ui
