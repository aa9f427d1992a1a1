// A round pressable icon: ink in a circle, the icon drawn at `icon_size` in its colour (the
// disabled colour while it has no `on_pressed`), and a tooltip when given one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/color.h"
#include "ui/painting/edge_insets.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class IconButton : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr icon;
    std::function<void()> on_pressed;
    std::optional<std::string> tooltip;
    double icon_size = 24;
    EdgeInsets padding = EdgeInsets::all(8);
    std::optional<Color> color;           // default: the theme's on-surface-variant colour
    std::optional<Color> disabled_color;  // default: the theme's disabled colour
    std::optional<double> splash_radius;  // default: half the button
    std::optional<Size> minimum_size;     // default: 40 by 40
    std::function<void(bool)> on_hover;
    FocusNode* focus_node = nullptr;
    bool autofocus = false;
    bool can_request_focus = true;
    Key key;
  };
  explicit IconButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  bool enabled() const { return static_cast<bool>(args.on_pressed); }
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
