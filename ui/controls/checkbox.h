// A check box: an 18 px square, outlined while clear and filled with a tick while checked, in
// a round ink area. Pressing it (or Enter/Space while focused) calls `on_changed` with the
// opposite value; the owner then rebuilds it with that value. Without `on_changed` it is
// disabled. `can_request_focus` false makes it one that never takes the keyboard focus (Tab
// passes it by), for a box inside a focusable tile.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Checkbox : public StatelessWidget {
 public:
  struct Args {
    bool value = false;
    std::function<void(bool)> on_changed;
    std::optional<Color> active_color;  // fill while checked; default: the primary colour
    std::optional<Color> check_color;   // the tick; default: the on-primary colour
    double tap_size = 40;               // side of the pressable square around the box
    bool can_request_focus = true;
    FocusNode* focus_node = nullptr;
    bool autofocus = false;
    Key key;
  };
  explicit Checkbox(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  bool enabled() const { return static_cast<bool>(args.on_changed); }
  WidgetPtr build(BuildContext& context) const override;

  static constexpr double kBoxSize = 18;
};

}  // namespace velmora::ui
