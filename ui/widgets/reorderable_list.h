// A list whose items the user moves by dragging. Each item is its own drag handle (at once or
// after a long press), or the items place ReorderableDragHandle widgets themselves. While an
// item is dragged, the lifted copy (through proxy_decorator) follows the pointer in the
// overlay and its place stays empty. On release on_reorder gets the old index and the new
// index counted in the list as it was before the item was taken out: moving the first of
// A B C D behind C reports (0, 3). Dropping it where it was reports nothing.
#pragma once

#include <functional>

#include "ui/painting/text_direction.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class ReorderableList : public StatefulWidget {
 public:
  struct Args {
    Axis axis = Axis::kVertical;
    int item_count = 0;
    std::function<WidgetPtr(BuildContext&, int index)> item_builder;  // give items keys
    std::function<void(int old_index, int new_index)> on_reorder;
    std::function<WidgetPtr(WidgetPtr child, int index)> proxy_decorator;
    bool default_handles = true;  // the whole item starts the drag
    bool long_press = true;       // default handles start after a long press
    Key key;
  };
  explicit ReorderableList(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

// Starts dragging item `index` of the enclosing ReorderableList; without one (the lifted copy
// in the overlay) it is only its child.
class ReorderableDragHandle : public StatelessWidget {
 public:
  struct Args {
    int index = 0;
    WidgetPtr child;
    bool long_press = false;
    Key key;
  };
  explicit ReorderableDragHandle(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
