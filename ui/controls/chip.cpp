/*
 * Builds the chip as a 32 px high box with rounded corners, holding a row of optional avatar,
 * label and optional delete button. Selection picks the foreground colour and the fill. The
 * foreground also colours the default cross, the icons and the ink of both the chip and its delete
 * button.
 */
#include "ui/controls/chip.h"

#include "ui/controls/ink_well.h"
#include "ui/controls/painted_box.h"
#include "ui/controls/tooltip.h"
#include "ui/icons/icon_theme.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {

constexpr double kIconSize = 18;

// Draws two crossing round-capped 1.6 px lines in an 18 px box, inset by 28 percent of the width
// on each side, about 5 px.
WidgetPtr cross(Color color) {
  return make<PaintedBox>(
      {.size = {kIconSize, kIconSize}, .painter = [color](Canvas& c, const Rect& r) {
         const Rect m = r.deflate(r.width() * 0.28);
         Paint p = Paint::stroke(color, 1.6);
         p.stroke_cap = StrokeCap::kRound;
         c.draw_line(m.top_left(), {m.right, m.bottom}, p);
         c.draw_line({m.right, m.top}, {m.left, m.bottom}, p);
       }});
}

}  // namespace

WidgetPtr Chip::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const ColorScheme& scheme = theme.color_scheme;
  const Color foreground =
      args.selected ? scheme.on_secondary_container : scheme.on_surface_variant;
  TextStyle style = theme.text_theme.label_large;
  if (args.label_style) style = style.merge(*args.label_style);
  // The foreground colour applies only when neither the theme's label style nor label_style gave a
  // colour.
  if (!style.color) style.color = foreground;

  std::vector<WidgetPtr> parts;
  // Side padding is 4 px next to an avatar or delete button and 12 px next to the bare label.
  const double left = args.avatar ? 4 : 12;
  const double right = args.on_deleted ? 4 : 12;
  if (args.avatar) {
    // The avatar gets a 22 by 18 slot with its content centred.
    parts.push_back(make<SizedBox>({kIconSize + 4, kIconSize, center(args.avatar)}));
    parts.push_back(make<SizedBox>({4}));
  }
  parts.push_back(make<DefaultTextStyle>({.style = DefaultTextStyle::of(context).style.merge(style),
                                          .soft_wrap = false,
                                          .max_lines = 1,
                                          .child = args.label}));
  if (args.on_deleted) {
    parts.push_back(make<SizedBox>({4}));
    WidgetPtr icon = args.delete_icon ? args.delete_icon : cross(foreground);
    // The delete target is a 24 px square with circular ink that never takes keyboard focus.
    WidgetPtr del =
        make<InkWell>({.child = make<SizedBox>({kIconSize + 6, kIconSize + 6, center(icon)}),
                       .on_tap = args.on_deleted,
                       .shape = InkShape::kCircle,
                       .splash_color = foreground.with_opacity(0.16),
                       .highlight_color = foreground.with_opacity(0.12),
                       .hover_color = foreground.with_opacity(0.08),
                       .can_request_focus = false});
    // The tooltip wraps the whole delete target, ink included.
    if (args.delete_tooltip) del = make<Tooltip>({.message = *args.delete_tooltip, .child = del});
    parts.push_back(del);
  }
  WidgetPtr content =
      make<Padding>({EdgeInsets::only(left, 0, right, 0),
                     row({.children = std::move(parts), .main_axis_size = MainAxisSize::kMin})});
  content = IconTheme::merge(context, {.size = kIconSize, .color = foreground}, content);

  const BorderRadius radius = BorderRadius::circular(8);
  BoxDecoration d;
  d.border_radius = radius;
  // A selected chip gets a fill and no outline. An unselected one gets a 1 px outline, and a fill
  // only when background_color is set.
  if (args.selected) {
    d.color = args.selected_color.value_or(scheme.secondary_container);
  } else {
    if (args.background_color) d.color = *args.background_color;
    d.border = Border::all(scheme.outline_variant, 1);
  }
  WidgetPtr ink = make<InkWell>({.child = make<SizedBox>({.height = kHeight, .child = content}),
                                 .on_tap = args.on_pressed,
                                 .border_radius = radius,
                                 .splash_color = foreground.with_opacity(0.16),
                                 .highlight_color = foreground.with_opacity(0.12),
                                 .hover_color = foreground.with_opacity(0.08),
                                 .focus_color = foreground.with_opacity(0.12),
                                 .focus_node = args.focus_node,
                                 .can_request_focus = args.can_request_focus});
  // The decoration wraps the ink, so the fill and outline are painted behind it.
  return make<DecoratedBox>({.decoration = d, .child = ink});
}

}  // namespace velmora::ui
