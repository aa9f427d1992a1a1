/*
 * Stacks the app bar, body and bottom bar in a column stretched to full width, on a box painted
 * with the given or theme background.
 */
#include "ui/controls/scaffold.h"

#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

WidgetPtr Scaffold::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  std::vector<WidgetPtr> parts;
  if (args.app_bar) parts.push_back(args.app_bar);
  // A missing body becomes an empty box, still expanded to fill the height the bars leave.
  parts.push_back(expanded(args.body ? args.body : SizedBox::shrink()));
  if (args.bottom_bar) parts.push_back(args.bottom_bar);
  BoxDecoration d;
  d.color = args.background_color.value_or(theme.scaffold_background);
  return make<DecoratedBox>(
      {.decoration = d,
       .child = column(
           {.children = std::move(parts), .cross_axis_alignment = CrossAxisAlignment::kStretch})});
}

}  // namespace velmora::ui
