// A page: an optional app bar across the top and the body filling the rest, on the theme's
// page background (or a given colour).
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Scaffold : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr app_bar;
    WidgetPtr body;
    WidgetPtr bottom_bar;                   // under the body, as tall as it wants
    std::optional<Color> background_color;  // default: the theme's page background
    Key key;
  };
  explicit Scaffold(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
