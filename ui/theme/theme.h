// The theme above a subtree, and its lookup. A subtree with no Theme above gets the light theme,
// so controls work in tests and small programs without setting one up.
#pragma once

#include "ui/theme/theme_data.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Theme : public StatelessWidget {
 public:
  struct Args {
    ThemeData data;
    WidgetPtr child;
    Key key;
  };
  explicit Theme(Args a)
      : StatelessWidget(std::move(a.key)), data(std::move(a.data)), child(std::move(a.child)) {}
  ThemeData data;
  WidgetPtr child;

  // Provides the data and the body text style as the default text style below.
  WidgetPtr build(BuildContext& context) const override;

  static const ThemeData& of(BuildContext& context);
};

}  // namespace velmora::ui
