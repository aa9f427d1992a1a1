// Recognizes gestures on its child: taps (primary and secondary), double taps, long presses and
// drags (free, horizontal or vertical, limited to chosen mouse buttons), competing in the
// arena with the detectors around it. MouseRegion reports hovering and sets the cursor.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/gestures/recognizer.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/render_mouse_region.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// Only carries arguments. The state made by create_state owns the recognizers and copies these
// callbacks into them.
class GestureDetector : public StatefulWidget {
 public:
  struct Args {
    // Optional; whether it is set decides the default hit-test behavior.
    WidgetPtr child;
    std::function<void(const PointerDetails&)> on_tap_down, on_tap_up;
    std::function<void()> on_tap, on_tap_cancel;
    std::function<void(const PointerDetails&)> on_secondary_tap_down, on_secondary_tap_up;
    std::function<void()> on_secondary_tap;
    std::function<void()> on_double_tap;
    std::function<void()> on_long_press;
    std::function<void(const LongPressDetails&)> on_long_press_start, on_long_press_move_update,
        on_long_press_end;
    std::function<void(const DragStartDetails&)> on_pan_start;
    std::function<void(const DragUpdateDetails&)> on_pan_update;
    std::function<void(const DragEndDetails&)> on_pan_end;
    std::function<void(const DragStartDetails&)> on_horizontal_drag_start;
    std::function<void(const DragUpdateDetails&)> on_horizontal_drag_update;
    std::function<void(const DragEndDetails&)> on_horizontal_drag_end;
    std::function<void(const DragStartDetails&)> on_vertical_drag_start;
    std::function<void(const DragUpdateDetails&)> on_vertical_drag_update;
    std::function<void(const DragEndDetails&)> on_vertical_drag_end;
    // Shared by the free, horizontal and vertical drag recognizers.
    std::function<void()> on_drag_cancel;
    std::uint32_t drag_buttons = 1;  // VUI_BUTTON_* that may start the drags
    // A button mask of the same kind as drag_buttons, given to the long-press recognizer; it
    // defaults to 1 like drag_buttons.
    std::uint32_t long_press_buttons = 1;
    // Given to all three drag recognizers.
    PointerDeviceSet drag_devices;  // empty: all
    // Unset means it is chosen from whether child is set.
    std::optional<RenderPointerListener::Behavior> behavior;
    Key key;
  };
  explicit GestureDetector(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class MouseRegion : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    WidgetPtr child;
    // Copied into the render box's annotation as is; an unset function stays empty there.
    std::function<void(const PointerEvent&)> on_enter, on_exit, on_hover;
    std::optional<int> cursor;  // vui_cursor
    // Passed straight to the render box's opaque field.
    bool opaque = true;
    Key key;
  };
  explicit MouseRegion(Args a)
      : SingleChildRenderObjectWidget(a.key, a.child), args(std::move(a)) {}
  Args args;
  // Fills the new box through update_render_object, so creation and later updates set exactly the
  // same fields.
  std::unique_ptr<RenderBox> create_render_object(BuildContext& c) const override {
    auto r = std::make_unique<RenderMouseRegion>();
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& box) const override {
    // The cast holds because create_render_object always makes a RenderMouseRegion.
    auto& r = static_cast<RenderMouseRegion&>(box);
    r.annotation().on_enter = args.on_enter;
    r.annotation().on_exit = args.on_exit;
    r.annotation().on_hover = args.on_hover;
    // An unset cursor is copied as nullopt, which clears any cursor set before.
    r.annotation().cursor = args.cursor;
    r.opaque = args.opaque;
  }
};

}  // namespace velmora::ui
