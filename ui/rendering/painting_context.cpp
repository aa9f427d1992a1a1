/*
 * Wraps the frame's canvas so a box can paint its child under a clip, an opacity layer or a
 * transform, restoring the canvas once the painter returns. It also carries an optional visible
 * area that boxes test with may_show to skip painting that cannot show; nested areas intersect,
 * and the outer one is put back on return.
 */
#include "ui/rendering/painting_context.h"

#include <utility>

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
  // Zero alpha skips the painter entirely; full alpha paints straight onto the canvas without the
  // cost of a layer.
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
  // The visible area is not carried into the transformed space: all of it may show there.
  const std::optional<Rect> visible = std::exchange(visible_, std::nullopt);
  canvas_.save();
  canvas_.translate(offset.dx, offset.dy);
  canvas_.transform(transform);
  // The offset is already in the canvas translation, so the painter starts at zero.
  painter(*this, Offset{});
  canvas_.restore();
  visible_ = visible;
}

void PaintingContext::push_visible_area(const Rect& visible, const Painter& painter,
                                        Offset offset) {
  const std::optional<Rect> outer = visible_;
  visible_ = outer ? outer->intersect(visible) : visible;
  painter(*this, offset);
  visible_ = outer;
}

bool PaintingContext::may_show(const Rect& rect) const {
  if (!visible_) return true;
  // Boxes paint a little past their edges (shadows of cards).
  const Rect area = visible_->inflate(kPaintOverflow);
  // Comparisons are strict, so a rect that only touches the inflated edge cannot show; with a
  // visible area 0..100 wide, a rect starting at x 131 still counts.
  return rect.left < area.right && rect.right > area.left && rect.top < area.bottom &&
         rect.bottom > area.top;
}

}  // namespace velmora::ui
