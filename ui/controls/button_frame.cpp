/*
 * Wraps a button's label in padding, ink and an optional background. Colours, sizes and shape come
 * from ButtonLook; callbacks and focus come from ButtonInput. The foreground colour drives the
 * text, the icons and all four ink tints.
 */
#include "ui/controls/button_frame.h"

#include "ui/icons/icon_theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

WidgetPtr button_frame(BuildContext& context, const ButtonLook& look, const ButtonInput& input,
                       WidgetPtr icon, WidgetPtr child) {
  WidgetPtr content = std::move(child);
  if (icon) {
    content = row({.children = {std::move(icon), make<SizedBox>({8}), content},
                   .main_axis_size = MainAxisSize::kMin});
  }
  TextStyle style = look.text_style;
  style.color = look.foreground;
  // The look's style is merged over the ambient one after its colour was set to the foreground, so
  // that colour overrides any in look.text_style.
  content = make<DefaultTextStyle>(
      {.style = DefaultTextStyle::of(context).style.merge(style),
       .soft_wrap = false,
       .child =
           IconTheme::merge(context, {.size = look.icon_size, .color = look.foreground}, content)});
  content = make<Padding>({look.padding, content});
  // Align keeps the label centred when the box is wider than it; the factors keep it tight.
  content = make<Align>({.width_factor = 1.0, .height_factor = 1.0, .child = content});

  const Color fg = look.foreground;
  // A long press is kept only when on_pressed is set, so a disabled button ignores it too. The
  // splash, highlight, hover and focus tints are the foreground at 16, 12, 8 and 12 percent
  // opacity.
  WidgetPtr ink = make<InkWell>({.child = content,
                                 .on_tap = input.on_pressed,
                                 .on_long_press = input.on_pressed ? input.on_long_press : nullptr,
                                 .on_hover = input.on_hover,
                                 .shape = look.shape,
                                 .border_radius = look.border_radius,
                                 .radius = look.splash_radius,
                                 .splash_color = fg.with_opacity(0.16),
                                 .highlight_color = fg.with_opacity(0.12),
                                 .hover_color = fg.with_opacity(0.08),
                                 .focus_color = fg.with_opacity(0.12),
                                 .focus_node = input.focus_node,
                                 .autofocus = input.autofocus,
                                 .can_request_focus = input.can_request_focus});
  // The background box wraps the ink and is painted behind it. A circular ink shape gets a
  // circular fill; any other shape gets the look's border radius.
  if (look.background) {
    BoxDecoration d;
    d.color = *look.background;
    if (look.shape == InkShape::kCircle) {
      d.shape = BoxShape::kCircle;
    } else {
      d.border_radius = look.border_radius;
    }
    ink = make<DecoratedBox>({.decoration = d, .child = ink});
  }
  // The minimum size is applied as lower bounds only, with no upper bound, so a larger label still
  // grows the button.
  return make<ConstrainedBox>(
      {BoxConstraints{look.minimum_size.width, kInfinity, look.minimum_size.height, kInfinity},
       ink});
}

}  // namespace velmora::ui
