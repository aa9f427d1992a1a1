// A dialog with a title, a content and a row of action buttons at its end, on the theme's
// dialog background with the theme's dialog corner radius. `show_alert_dialog` opens one as a
// modal route; an action made with `dialog_action` closes it with its result, which the
// route's result then carries.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "ui/painting/color.h"
#include "ui/painting/edge_insets.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {

class AlertDialog : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr title;
    WidgetPtr content;
    std::vector<WidgetPtr> actions;
    bool scrollable = false;  // the content scrolls when the window is too short for it
    std::optional<Color> background_color;  // default: the theme's dialog background
    std::optional<double> border_radius;    // default: the theme's dialog radius
    EdgeInsets padding = EdgeInsets::all(24);
    EdgeInsets inset = EdgeInsets::symmetric(40, 24);  // kept free around it in the window
    double min_width = 280, max_width = 560;
    Key key;
  };
  explicit AlertDialog(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// Opens `args` as a modal dialog on the nearest navigator; Escape (and, when dismissible, a tap
// outside) closes it without a result.
RouteResultPtr show_alert_dialog(BuildContext& context, AlertDialog::Args args,
                                 bool barrier_dismissible = true);

// A text button that closes the dialog it is in with `result`.
WidgetPtr dialog_action(std::string label, std::any result = {},
                        std::optional<Color> color = std::nullopt);

}  // namespace velmora::ui
