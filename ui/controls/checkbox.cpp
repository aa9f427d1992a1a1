/*
 * Builds the check box as a painted 18 px square centred in a tap_size square of circular ink. The
 * painter draws an outline while clear, and a filled rounded square with a tick while checked. A
 * tap reports the opposite of the current value.
 */
#include "ui/controls/checkbox.h"

#include "ui/controls/ink_well.h"
#include "ui/controls/painted_box.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {

WidgetPtr Checkbox::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const ColorScheme& scheme = theme.color_scheme;
  const bool on = args.value;
  const bool enabled = this->enabled();
  Color fill = args.active_color.value_or(scheme.primary);
  Color tick = args.check_color.value_or(scheme.on_primary);
  Color border = scheme.on_surface_variant;
  // A disabled box ignores active_color and check_color and uses faded theme colours instead.
  if (!enabled) {
    fill = scheme.on_surface.with_opacity(0.38);
    tick = scheme.surface;
    border = scheme.on_surface.with_opacity(0.38);
  }
  WidgetPtr box = make<PaintedBox>(
      {.size = {kBoxSize, kBoxSize}, .painter = [on, fill, tick, border](Canvas& c, const Rect& r) {
         const RRect shape = BorderRadius::circular(2).to_rrect(r);
         if (!on) {
           // The outline is inset 1 px so the 2 px stroke stays within the box.
           c.draw_rrect(BorderRadius::circular(2).to_rrect(r.deflate(1)), Paint::stroke(border, 2));
           return;
         }
         c.draw_rrect(shape, Paint::fill(fill));
         // Tick points are given in 18 px units and scaled by the box's actual width: a 36 px box
         // gives s = 2 and a 4 px stroke.
         const double s = r.width() / kBoxSize;
         Path mark;
         mark.move_to(r.left + 4 * s, r.top + 9.5 * s)
             .line_to(r.left + 7.5 * s, r.top + 13 * s)
             .line_to(r.left + 14 * s, r.top + 5.5 * s);
         Paint p = Paint::stroke(tick, 2 * s);
         p.stroke_cap = StrokeCap::kSquare;
         c.draw_path(mark, p);
       }});
  // The ink follows the fill colour while checked and the on-surface colour while clear.
  const Color ink = on ? fill : scheme.on_surface;
  std::function<void()> toggle;
  // The lambda captures the current value and passes its opposite. Without on_changed, toggle
  // stays empty and the ink gets no tap handler.
  if (enabled) toggle = [fn = args.on_changed, on] { fn(!on); };
  return make<SizedBox>({.width = args.tap_size,
                         .height = args.tap_size,
                         .child = make<InkWell>({.child = center(box),
                                                 .on_tap = toggle,
                                                 .shape = InkShape::kCircle,
                                                 .splash_color = ink.with_opacity(0.16),
                                                 .highlight_color = ink.with_opacity(0.12),
                                                 .hover_color = ink.with_opacity(0.08),
                                                 .focus_color = ink.with_opacity(0.12),
                                                 .focus_node = args.focus_node,
                                                 .autofocus = args.autofocus,
                                                 .can_request_focus = args.can_request_focus})});
}

}  // namespace velmora::ui
