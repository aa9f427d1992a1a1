// What the text, filled and icon buttons share: a box of at least a minimum size with an
// optional background, ink in the button's shape tinted by its foreground colour, and the
// foreground given to the label's text and icons. The buttons only choose the colours, sizes
// and shape; a button is enabled exactly when it has an on-pressed callback.
#pragma once

#include <functional>
#include <optional>

#include "ui/controls/ink_well.h"
#include "ui/painting/edge_insets.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct ButtonLook {
  Color foreground;
  std::optional<Color> background;
  TextStyle text_style;  // colour comes from `foreground`
  EdgeInsets padding;
  Size minimum_size;
  InkShape shape = InkShape::kRectangle;
  BorderRadius border_radius;
  std::optional<double> splash_radius;
  double icon_size = 18;
};

struct ButtonInput {
  std::function<void()> on_pressed, on_long_press;
  std::function<void(bool)> on_hover;
  FocusNode* focus_node = nullptr;
  bool autofocus = false;
  bool can_request_focus = true;
};

// The button around `child` (with `icon` before it, 8 apart, when given).
WidgetPtr button_frame(BuildContext& context, const ButtonLook& look, const ButtonInput& input,
                       WidgetPtr icon, WidgetPtr child);

}  // namespace velmora::ui
