// A button filled with the theme's primary colour (or a given one), its label in the colour
// that reads on it, its corners rounded by the theme's filled-button radius. Enabled exactly
// when it has `on_pressed`; disabled it is a faint grey.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/color.h"
#include "ui/painting/edge_insets.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class FilledButton : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr child;
    std::function<void()> on_pressed;
    std::function<void()> on_long_press;
    WidgetPtr icon;
    std::optional<Color> background_color;  // default: the theme's primary colour
    std::optional<Color> foreground_color;  // default: the theme's on-primary colour
    std::optional<TextStyle> text_style;    // laid over the theme's label style
    std::optional<EdgeInsets> padding;      // default: 16 by 8
    std::optional<Size> minimum_size;       // default: 64 by 36
    std::function<void(bool)> on_hover;
    FocusNode* focus_node = nullptr;
    bool autofocus = false;
    bool can_request_focus = true;
    Key key;
  };
  explicit FilledButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  bool enabled() const { return static_cast<bool>(args.on_pressed); }
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
