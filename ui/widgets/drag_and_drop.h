// Drag and drop. A Draggable starts a drag (after moving past the slop with its buttons, or
// after a long press) and shows its feedback in the overlay at the pointer; meanwhile it shows
// child_when_dragging. DragTargets under the pointer are asked whether they will accept the
// data; on release over one that did, it accepts. Payloads are std::any; the typed helpers
// only take data of their type.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Draggable : public StatefulWidget {
 public:
  struct Args {
    std::any data;
    WidgetPtr child;
    WidgetPtr feedback;
    std::optional<WidgetPtr> child_when_dragging;  // default: the child
    Offset feedback_offset;                        // of the feedback's top-left from the pointer
    std::uint32_t buttons = 1;                     // VUI_BUTTON_* that may start the drag
    bool after_long_press = false;
    // The drag starts only when the pointer first moves up or down (a sideways movement is left
    // to the scrolling or reordering around the child).
    bool vertical_start = false;
    std::function<void()> on_drag_started;
    std::function<void(bool accepted)> on_drag_end;
    Key key;
  };
  explicit Draggable(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class DragTarget : public StatefulWidget {
 public:
  struct Args {
    // candidates: data of drags over it that it will accept; rejected: the others.
    std::function<WidgetPtr(BuildContext&, const std::vector<std::any>& candidates,
                            const std::vector<std::any>& rejected)>
        builder;
    std::function<bool(const std::any&)> on_will_accept;  // null: accept everything
    std::function<void(const std::any&)> on_accept;
    std::function<void(const std::any&)> on_leave;
    Key key;
  };
  explicit DragTarget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

// A target for data of type T only.
template <typename T>
WidgetPtr typed_drag_target(std::function<WidgetPtr(BuildContext&, bool hovered)> builder,
                            std::function<bool(const T&)> will_accept,
                            std::function<void(const T&)> accept, Key key = {}) {
  return make<DragTarget>(
      {.builder = [builder](BuildContext& c, const std::vector<std::any>& cand,
                            const std::vector<std::any>&) { return builder(c, !cand.empty()); },
       .on_will_accept =
           [will_accept](const std::any& d) {
             const T* v = std::any_cast<T>(&d);
             return v && (!will_accept || will_accept(*v));
           },
       .on_accept =
           [accept](const std::any& d) {
             if (const T* v = std::any_cast<T>(&d); v && accept) accept(*v);
           },
       .key = std::move(key)});
}

}  // namespace velmora::ui
