/*
 * Builds each divider as a fixed band (a SizedBox whose extent runs across the line) with a
 * centred, coloured Container of the given thickness inside it. The indents become that
 * Container's margin, so they trim the two ends of the line.
 */
#include "ui/controls/divider.h"

#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

WidgetPtr Divider::build(BuildContext& context) const {
  // An unset colour falls back to the theme's divider colour, read again at each build.
  const Color color = args.color.value_or(Theme::of(context).divider_color);
  // Center puts the line in the middle of the band: with extent 16 and thickness 1 it sits 7.5 px
  // from each edge.
  return make<SizedBox>({.height = args.extent,
                         .child = center(make<Container>(
                             {.color = color,
                              .height = args.thickness,
                              .margin = EdgeInsets::only(args.indent, 0, args.end_indent, 0)}))});
}

WidgetPtr VerticalDivider::build(BuildContext& context) const {
  const Color color = args.color.value_or(Theme::of(context).divider_color);
  return make<SizedBox>({.width = args.extent,
                         .child = center(make<Container>(
                             {.color = color,
                              .width = args.thickness,
                              .margin = EdgeInsets::only(0, args.indent, 0, args.end_indent)}))});
}

}  // namespace velmora::ui
