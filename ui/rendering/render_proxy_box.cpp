/*
 * One-child boxes. SingleChildRenderBox owns the child through a unique_ptr and pairs each change
 * of ownership with adopt_child or drop_child. RenderProxyBox lays the child out under its own
 * constraints and takes its size. RenderShiftedBox paints, hit tests and reports baselines with
 * the child moved by the offset stored on it.
 */
#include "ui/rendering/render_proxy_box.h"

#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

// The child is destroyed with the box and leaves the pipeline owner as it goes.
SingleChildRenderBox::~SingleChildRenderBox() = default;

void SingleChildRenderBox::set_child(std::unique_ptr<RenderBox> child) {
  // The old child is dropped before the assignment destroys it, so it leaves this parent first.
  if (child_) drop_child(*child_);
  child_ = std::move(child);
  if (child_) adopt_child(*child_);
}

std::unique_ptr<RenderBox> SingleChildRenderBox::take_child() {
  if (!child_) return nullptr;
  drop_child(*child_);
  return std::move(child_);
}

std::unique_ptr<RenderBox> SingleChildRenderBox::remove_child(RenderBox* child) {
  // A pointer that is not the current child returns null and leaves the child in place.
  if (child != child_.get()) return nullptr;
  return take_child();
}

void RenderProxyBox::perform_layout() {
  if (child_) {
    child_->layout(constraints(), true);
    set_size(child_->size());
  } else {
    set_size(constraints().smallest());
  }
}

Size RenderProxyBox::compute_dry_layout(const BoxConstraints& c) {
  return child_ ? child_->get_dry_layout(c) : c.smallest();
}

void RenderProxyBox::paint(PaintingContext& context, Offset offset) {
  if (child_) context.paint_child(*child_, offset);
}

bool RenderProxyBox::hit_test_children(HitTestResult& result, Offset position) {
  return child_ && child_->hit_test(result, position);
}

void RenderShiftedBox::paint(PaintingContext& context, Offset offset) {
  if (child_) context.paint_child(*child_, offset + child_->offset());
}

std::optional<double> RenderShiftedBox::compute_distance_to_actual_baseline(TextBaseline b) {
  if (!child_) return std::nullopt;
  auto d = child_->get_distance_to_actual_baseline(b);
  // The child's baseline is measured from its own top, so its offset moves it into this box's
  // coordinates: a baseline of 12 with dy 8 gives 20.
  if (d) return *d + child_->offset().dy;
  return std::nullopt;
}

bool RenderShiftedBox::hit_test_children(HitTestResult& result, Offset position) {
  if (!child_) return false;
  RenderBox* c = child_.get();
  return result.add_with_paint_offset(
      c->offset(), position, [c](HitTestResult& r, Offset p) { return c->hit_test(r, p); });
}

}  // namespace velmora::ui
