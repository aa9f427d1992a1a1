/*
 * Builds the app bar as a column on a background box. The first part is a fixed-height toolbar row
 * of leading slot, expanding title and actions. Below it, when given, comes the bottom widget at
 * bottom_extent's height.
 */
#include "ui/controls/app_bar.h"

#include "ui/icons/icon_theme.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

WidgetPtr AppBar::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const Color background = args.background_color.value_or(theme.color_scheme.surface);
  const Color foreground = args.foreground_color.value_or(theme.color_scheme.on_surface);

  TextStyle title_style = theme.text_theme.title_large;
  title_style.color = foreground;
  // The caller's style is merged last, so its set fields win over both the theme's title style and
  // the foreground colour.
  if (args.title_style) title_style = title_style.merge(*args.title_style);

  std::vector<WidgetPtr> bar;
  if (args.leading) {
    bar.push_back(make<SizedBox>({.width = args.leading_width, .child = center(args.leading)}));
  }
  // Without a leading widget the title is indented by title_spacing; with one, the leading slot
  // alone separates it. The end always gets title_spacing, so the defaults give 16 px on both
  // sides only when leading is absent.
  const double start = args.leading ? 0 : args.title_spacing;
  WidgetPtr title = args.title ? args.title : SizedBox::shrink();
  // One line with no soft wrap and an ellipsis: a long title is cut short inside its expanded slot
  // instead of pushing the actions out.
  title = make<DefaultTextStyle>({.style = DefaultTextStyle::of(context).style.merge(title_style),
                                  .soft_wrap = false,
                                  .overflow = TextOverflow::kEllipsis,
                                  .max_lines = 1,
                                  .child = title});
  title =
      make<Align>({.alignment = args.center_title ? Alignment::center() : Alignment::center_left(),
                   .child = title});
  bar.push_back(
      expanded(make<Padding>({EdgeInsets::only(start, 0, args.title_spacing, 0), title})));
  if (!args.actions.empty()) {
    bar.push_back(row({.children = args.actions, .main_axis_size = MainAxisSize::kMin}));
  }
  // Icons in the toolbar default to 24 px in the on-surface-variant colour, not the bar's
  // foreground.
  WidgetPtr toolbar =
      make<SizedBox>({.height = args.toolbar_height,
                      .child = IconTheme::merge(
                          context, {.size = 24.0, .color = theme.color_scheme.on_surface_variant},
                          row({.children = std::move(bar),
                               .cross_axis_alignment = CrossAxisAlignment::kCenter}))});

  std::vector<WidgetPtr> parts{toolbar};
  if (args.bottom)
    parts.push_back(make<SizedBox>({.height = bottom_extent(), .child = args.bottom}));
  BoxDecoration d;
  d.color = background;
  return make<DecoratedBox>(
      {.decoration = d,
       .child = column({.children = std::move(parts),
                        .main_axis_size = MainAxisSize::kMin,
                        .cross_axis_alignment = CrossAxisAlignment::kStretch})});
}

}  // namespace velmora::ui
