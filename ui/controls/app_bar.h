// The bar at the top of a page: a leading widget (a back button, say), the title filling the
// middle, action widgets at the end, and optionally a `bottom` widget below the toolbar (a tab
// bar) whose height comes from `bottom_height` or, when unset, from the bottom's preferred
// size. Its own height is the toolbar's plus the bottom's.
#pragma once

#include <optional>
#include <vector>

#include "ui/controls/preferred_size.h"
#include "ui/painting/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class AppBar : public StatelessWidget, public PreferredSizeWidget {
 public:
  struct Args {
    WidgetPtr leading;
    WidgetPtr title;
    std::vector<WidgetPtr> actions;
    WidgetPtr bottom;
    std::optional<double> bottom_height;
    std::optional<Color> background_color;  // default: the theme's surface colour
    std::optional<Color> foreground_color;  // default: the theme's on-surface colour
    std::optional<TextStyle> title_style;   // laid over the theme's title style
    double toolbar_height = 56;
    double leading_width = 56;
    double title_spacing = 16;
    bool center_title = false;
    Key key;
  };
  explicit AppBar(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  double bottom_extent() const {
    if (!args.bottom) return 0;
    return args.bottom_height ? *args.bottom_height : preferred_height(args.bottom).value_or(0);
  }
  Size preferred_size() const override {
    return {kInfinity, args.toolbar_height + bottom_extent()};
  }
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
