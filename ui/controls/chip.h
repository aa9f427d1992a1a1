// A compact labelled pill: an optional avatar (leading widget) before the label, an optional
// delete button after it (a cross unless another icon is given; shown only with
// `on_deleted`), a tinted look while `selected`, and ink when it has `on_pressed`.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Chip : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr label;
    WidgetPtr avatar;
    std::function<void()> on_pressed;
    std::function<void()> on_deleted;
    WidgetPtr delete_icon;  // default: a cross
    std::optional<std::string> delete_tooltip;
    bool selected = false;
    std::optional<Color> background_color;  // default: transparent with an outline
    std::optional<Color> selected_color;    // default: the secondary container colour
    std::optional<TextStyle> label_style;   // laid over the theme's label style
    FocusNode* focus_node = nullptr;
    bool can_request_focus = true;
    Key key;
  };
  explicit Chip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;

  static constexpr double kHeight = 32;
};

}  // namespace velmora::ui
