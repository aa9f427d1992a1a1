#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/icons/icon_data.h"
#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The create-card page's small round button: a 14 px icon inside 6 px of padding with a round
// ink splash, in the theme's primary colour unless given another.
class SmallIconButton : public ui::StatelessWidget {
 public:
  struct Args {
    ui::IconData icon;
    std::function<void()> onPressed;
    std::optional<ui::Color> color;
    ui::Key key;
  };
  explicit SmallIconButton(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kIconSize = 14;
};

}  // namespace velmora::app
