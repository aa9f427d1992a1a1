// Thin lines between content: Divider runs across (a line in a band of `extent` height),
// VerticalDivider runs down (in a band of `extent` width). The colour defaults to the theme's
// divider colour; indents shorten the line at its start and end.
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct DividerArgs {
  double extent = 16;  // the band's height (Divider) or width (VerticalDivider)
  double thickness = 1;
  double indent = 0;
  double end_indent = 0;
  std::optional<Color> color;
  Key key;
};

class Divider : public StatelessWidget {
 public:
  using Args = DividerArgs;
  explicit Divider(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class VerticalDivider : public StatelessWidget {
 public:
  using Args = DividerArgs;
  explicit VerticalDivider(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
