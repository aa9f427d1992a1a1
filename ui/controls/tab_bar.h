// Tabs: the controller that a tab bar and its page view share, and the tab bar itself.
//
// TabController holds the selected index and the page position, an animation whose value runs
// between tab indexes (1.5 is half way between the second and the third page). Its listeners
// hear every change of the index and the end of each change; the position's listeners
// (position()) hear every step of a slide.
//
// TabBar shows one tab per entry, side by side in equal shares of its width: an icon over a
// label, or a label alone. The selected tab's label is in the selected colour (the theme's
// primary colour unless given) and an indicator follows the position: a line under the tab in
// the primary colour, or, when an indicator decoration is given, that decoration painted behind
// the tab. Tapping a tab selects it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/animation/animation_controller.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/edge_insets.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class TabController : public ChangeNotifier {
 public:
  struct Args {
    int length = 1;
    int initial_index = 0;
    std::int64_t duration_us = 300'000;
  };
  TabController(FrameScheduler& scheduler, Args args);
  TabController(const TabController&) = delete;
  TabController& operator=(const TabController&) = delete;

  int length() const { return length_; }
  int index() const { return index_; }
  // The index before the last change.
  int previous_index() const { return previous_index_; }
  // True while the position slides to a newly selected index.
  bool index_is_changing() const { return changing_; }

  // Selects `index` and slides the position there (at once when the duration is 0).
  void animate_to(int index, std::optional<std::int64_t> duration_us = {});
  // Selects `index` without a slide.
  void set_index(int index);

  // The page position, length() - 1 at most.
  AnimationController& position() { return *position_; }
  const AnimationController& position() const { return *position_; }

 private:
  void select(int index, std::int64_t duration_us);

  int length_;
  int index_;
  int previous_index_;
  bool changing_ = false;
  std::int64_t duration_us_;
  std::unique_ptr<AnimationController> position_;
};

struct Tab {
  std::string text;
  // The icon over the label, built in the tab's current label colour (null: a label alone).
  std::function<WidgetPtr(BuildContext&, Color)> icon;
  Key key;
};

class TabBar : public StatefulWidget {
 public:
  struct Args {
    TabController* controller = nullptr;
    std::vector<Tab> tabs;
    std::optional<Color> selected_color;    // label (and icon) of the selected tab
    std::optional<Color> unselected_color;  // the others
    std::optional<TextStyle> label_style;
    // Painted behind the selected tab instead of the underline.
    std::optional<BoxDecoration> indicator;
    std::optional<Color> indicator_color;  // of the underline
    double indicator_weight = 2;
    EdgeInsets indicator_padding;  // around the decoration indicator, inside the tab
    EdgeInsets label_padding = EdgeInsets::symmetric(16, 0);
    double gap = 2;                // between the icon and the label
    std::optional<double> height;  // default: 46 with labels alone, 72 with icons
    std::function<void(int)> on_tap;
    Key key;
  };
  explicit TabBar(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
