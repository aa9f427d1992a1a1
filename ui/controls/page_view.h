// Pages side by side, one shown at a time, following a TabController: selecting another index
// slides the pages over, and a horizontal drag (with the devices the ScrollConfiguration lets
// drag) moves them with the pointer and settles on the nearest page, or the next one after a
// fling.
//
// Pages are built only while they are on screen: the selected page, and during a slide the one
// coming in. A page that leaves is unmounted, so its state is disposed (a settings page saves
// then) and built afresh when it is shown again.
#pragma once

#include <functional>
#include <vector>

#include "ui/controls/tab_bar.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class PageView : public StatefulWidget {
 public:
  struct Args {
    TabController* controller = nullptr;
    int item_count = 0;  // default: the controller's length
    std::function<WidgetPtr(BuildContext&, int index)> item_builder;
    bool swipe = true;  // pages can be dragged
    Key key;
  };
  explicit PageView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

// The pages of a TabBar: page i is children[i].
class TabBarView : public StatelessWidget {
 public:
  struct Args {
    TabController* controller = nullptr;
    std::vector<WidgetPtr> children;
    bool swipe = true;
    Key key;
  };
  explicit TabBarView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
