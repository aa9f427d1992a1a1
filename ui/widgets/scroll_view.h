// Scroll views: a single child that scrolls along one axis, or a lazy list of items of one
// extent built on demand by a builder. Both scroll by dragging (with the devices the ambient
// ScrollConfiguration allows), by the mouse wheel, and through their ScrollController, and
// show a scroll bar unless the configuration hides it.
#pragma once

#include <functional>
#include <optional>

#include "ui/rendering/pointer_device_set.h"
#include "ui/rendering/pointer_event.h"
#include "ui/rendering/render_viewport.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_controller.h"

namespace velmora::ui {

struct ScrollBehavior {
  bool scrollbars = true;
  // Devices that scroll by dragging; the mouse only scrolls with its wheel by default.
  PointerDeviceSet drag_devices = {PointerDevice::kTouch, PointerDevice::kPen,
                                   PointerDevice::kTrackpad};
  bool operator==(const ScrollBehavior&) const = default;
};

class ScrollConfiguration : public InheritedWidget {
 public:
  struct Args {
    ScrollBehavior behavior;
    WidgetPtr child;
    Key key;
  };
  explicit ScrollConfiguration(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)), behavior(std::move(a.behavior)) {}
  ScrollBehavior behavior;
  bool update_should_notify(const InheritedWidget& old) const override {
    return !(static_cast<const ScrollConfiguration&>(old).behavior == behavior);
  }
  // The nearest configuration's behaviour (the default one without any), valid while the
  // context's widgets are: read in place rather than copied with its device set.
  static const ScrollBehavior& of(BuildContext& context);
};

class ScrollView : public StatefulWidget {
 public:
  using ItemBuilder = std::function<WidgetPtr(BuildContext&, int index)>;
  struct Args {
    Axis axis = Axis::kVertical;
    ScrollController* controller = nullptr;  // null: the view keeps its own
    // Either one child...
    WidgetPtr child;
    // ...or a lazy list of item_count items, item_extent long along the axis.
    ItemBuilder item_builder;
    int item_count = 0;
    double item_extent = 0;
    bool shrink_wrap = false;  // the list is only as long as its items
    // The single child is laid out no longer along the axis than the view, or as short as it
    // can be (its minimum intrinsic extent) when that is longer: only what cannot shrink
    // scrolls. Otherwise the child is unbounded along the axis.
    bool fit_child = false;
    std::optional<bool> scrollbar;  // default: the configuration's
    Key key;
  };
  explicit ScrollView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

WidgetPtr single_child_scroll_view(ScrollView::Args a);
WidgetPtr list_view_builder(ScrollView::Args a);

}  // namespace velmora::ui
