/*
 * Holds a RenderIcon's outline, size and colour. Each setter ignores an unchanged value; a new
 * size requests layout, while a new outline or colour requests only paint.
 */
#include "ui/icons/render_icon.h"

#include "ui/rendering/box_constraints.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void RenderIcon::set_outline(std::shared_ptr<const IconOutline> outline) {
  if (outline == outline_) return;
  outline_ = std::move(outline);
  mark_needs_paint();
}

void RenderIcon::set_icon_size(double size) {
  if (size == size_) return;
  size_ = size;
  mark_needs_layout();
}

void RenderIcon::set_color(Color color) {
  if (color == color_) return;
  color_ = color;
  mark_needs_paint();
}

Size RenderIcon::compute_dry_layout(const BoxConstraints& c) {
  return c.constrain(Size::square(size_ > 0 ? size_ : 0));
}

void RenderIcon::paint(PaintingContext& context, Offset offset) {
  if (!outline_ || outline_->empty() || color_.is_transparent() || size_ <= 0) return;
  // The icon square is centred in the laid-out box: a box 40 wide with size 24 puts the icon 8 in
  // from the left.
  const Offset origin = offset + Offset{(size().width - size_) / 2, (size().height - size_) / 2};
  context.canvas().draw_path(outline_->to_path(size_, origin), Paint::fill(color_));
}

}  // namespace velmora::ui
