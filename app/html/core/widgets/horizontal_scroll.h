// A view that scrolls its child sideways, in one element and one render box: a table or a
// preformatted block wider than the page moves by dragging (with the devices the scroll
// configuration allows) and by the wheel's sideways delta. The page has many of them and few
// ever scroll, so the offset lives in the box and a drag recognizer is made at the first press.
#pragma once

#include <memory>

#include "ui/gestures/recognizer.h"
#include "ui/rendering/render_viewport.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderHorizontalScroll : public ui::RenderScrollViewport {
 public:
  RenderHorizontalScroll(ui::GestureBinding* binding, ui::PointerDeviceSet dragDevices,
                         bool fitChild);
  void setDragDevices(ui::PointerDeviceSet devices);
  double scrollOffset() const { return offset_; }
  double maxScrollExtent() const { return max_; }
  // Moves the child to `offset`, kept within what can scroll.
  void jumpTo(double offset);
  void handle_event(const ui::PointerEvent& event, ui::Offset local) override;

 protected:
  // The whole view takes the pointer, also where its child paints nothing.
  bool hit_test_self(ui::Offset) override { return true; }

 private:
  ui::GestureBinding* binding_;
  ui::PointerDeviceSet dragDevices_;
  std::unique_ptr<ui::DragGestureRecognizer> drag_;
  double offset_ = 0, max_ = 0;
};

class HorizontalScroll : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Laid out no wider than the view unless it cannot shrink that far.
    bool fitChild = false;
    ui::PointerDeviceSet dragDevices;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit HorizontalScroll(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        fitChild(a.fitChild),
        dragDevices(std::move(a.dragDevices)) {}
  bool fitChild;
  ui::PointerDeviceSet dragDevices;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;
};

}  // namespace velmora::html
