/*
 * Implements the sideways scroll box. The viewport reports its scroll extent through the offset
 * source set in the constructor, which clamps the stored offset. jumpTo moves the offset and
 * repaints. handle_event feeds presses to a drag recognizer made at the first press, and turns the
 * wheel's sideways delta into a jump. The widget finds the gesture binding through the build owner
 * and passes the fit and device settings down.
 */
#include "html/core/widgets/horizontal_scroll.h"

#include <algorithm>

#include "ui/gestures/gesture_binding.h"
#include "ui/widgets/build_owner.h"

namespace velmora::html {

RenderHorizontalScroll::RenderHorizontalScroll(ui::GestureBinding* binding,
                                               ui::PointerDeviceSet dragDevices, bool fitChild)
    : RenderScrollViewport(ui::Axis::kHorizontal, {}),
      binding_(binding),
      dragDevices_(std::move(dragDevices)) {
  set_fit_child(fitChild);
  set_offset_source({[this] { return offset_; },
                     [this](double max, double) {
                       max_ = std::max(0.0, max);
                       offset_ = std::clamp(offset_, 0.0, max_);
                     }});
}

void RenderHorizontalScroll::setDragDevices(ui::PointerDeviceSet devices) {
  dragDevices_ = std::move(devices);
  // The recognizer is made lazily, so one that already exists must get the new devices too.
  if (drag_) drag_->supported_devices = dragDevices_;
}

void RenderHorizontalScroll::jumpTo(double offset) {
  // Only the paint changes: the offset moves the child without resizing anything.
  offset = std::clamp(offset, 0.0, max_);
  if (offset == offset_) return;
  offset_ = offset;
  mark_needs_paint();
}

void RenderHorizontalScroll::handle_event(const ui::PointerEvent& event, ui::Offset local) {
  // Without a binding the box takes no gestures at all.
  if (!binding_) return;
  if (event.phase == ui::PointerPhase::kDown) {
    if (!drag_) {
      drag_ = std::make_unique<ui::DragGestureRecognizer>(*binding_, ui::DragAxis::kHorizontal);
      drag_->on_update = [this](const ui::DragUpdateDetails& d) {
        // Dragging right gives a positive delta and moves the content right, so the offset
        // decreases.
        jumpTo(offset_ - d.primary_delta);
      };
      drag_->allowed_buttons = 0xff;
      drag_->supported_devices = dragDevices_;
    }
    drag_->add_pointer(event, local);
    return;
  }
  if (event.phase != ui::PointerPhase::kScroll) return;
  const double delta = event.scroll_delta.dx;
  // Nothing to do when there is no sideways delta or the child fits.
  if (delta == 0 || max_ <= 0) return;
  // The jump happens later, in the handler the binding calls; by then the box may be gone, and the
  // weak pointer skips the jump in that case.
  std::weak_ptr<void> alive = liveness();
  binding_->register_signal_handler([this, alive, delta](const ui::PointerEvent&) {
    if (!alive.expired()) jumpTo(offset_ + delta);
  });
}

std::unique_ptr<ui::RenderBox> HorizontalScroll::create_render_object(
    ui::BuildContext& context) const {
  // Without an owner the box gets no binding and ignores pointer events.
  ui::GestureBinding* binding = context.owner() ? context.owner()->gestures : nullptr;
  return std::make_unique<RenderHorizontalScroll>(binding, dragDevices, fitChild);
}

void HorizontalScroll::update_render_object(ui::BuildContext&, ui::RenderBox& r) const {
  auto& box = static_cast<RenderHorizontalScroll&>(r);
  box.set_fit_child(fitChild);
  box.setDragDevices(dragDevices);
}

}  // namespace velmora::html
