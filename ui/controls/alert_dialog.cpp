/*
 * Builds the alert dialog as a column of title, content and action row, with gaps only between the
 * parts that are present, inside a decorated, width-bounded container that keeps pointer presses.
 * show_alert_dialog pushes it through show_dialog, and dialog_action makes buttons that pop the
 * nearest navigator with their result.
 */
#include "ui/controls/alert_dialog.h"

#include "ui/controls/text_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

WidgetPtr AlertDialog::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const TextStyle base = DefaultTextStyle::of(context).style;
  std::vector<WidgetPtr> parts;
  if (args.title) {
    TextStyle s = theme.text_theme.headline_small;
    s.color = theme.color_scheme.on_surface;
    // Title and content styles are merged over the ambient default text style, so fields they
    // leave unset keep the surrounding style.
    parts.push_back(make<DefaultTextStyle>({.style = base.merge(s), .child = args.title}));
  }
  if (args.content) {
    // Gaps go only between parts: with no title the content gets no 16 px gap above it, and with
    // neither title nor content the actions get no 24 px gap.
    if (!parts.empty()) parts.push_back(make<SizedBox>({.height = 16}));
    TextStyle s = theme.text_theme.body_medium;
    s.color = theme.color_scheme.on_surface_variant;
    WidgetPtr content = make<DefaultTextStyle>({.style = base.merge(s), .child = args.content});
    if (args.scrollable) {
      content = single_child_scroll_view({.child = content, .shrink_wrap = true});
    }
    // Flexible lets the content give way in height to the title and actions when the column's
    // height is bounded.
    parts.push_back(make<Flexible>({.child = content}));
  }
  if (!args.actions.empty()) {
    if (!parts.empty()) parts.push_back(make<SizedBox>({.height = 24}));
    std::vector<WidgetPtr> buttons;
    for (const WidgetPtr& a : args.actions) {
      // 8 px spacers go only between buttons, so three actions give five row children.
      if (!buttons.empty()) buttons.push_back(make<SizedBox>({.width = 8}));
      buttons.push_back(a);
    }
    parts.push_back(
        row({.children = std::move(buttons), .main_axis_alignment = MainAxisAlignment::kEnd}));
  }
  // As wide as its widest part (within the limits), so the actions sit at its end.
  WidgetPtr body = make<IntrinsicWidth>(
      {.child = column({.children = std::move(parts),
                        .main_axis_size = MainAxisSize::kMin,
                        .cross_axis_alignment = CrossAxisAlignment::kStretch})});
  BoxDecoration d;
  d.color = args.background_color.value_or(theme.dialog_background);
  d.border_radius = BorderRadius::circular(args.border_radius.value_or(theme.dialog_radius));
  d.box_shadow.push_back({theme.shadow_color.with_opacity(0.3), {0, 4}, 12, 0});
  // Width is held between min_width and max_width; height has no upper bound here.
  WidgetPtr dialog = make<Container>(
      {.child = body,
       .padding = args.padding,
       .decoration = d,
       .constraints = BoxConstraints{args.min_width, args.max_width, 0, kInfinity}});
  // Presses on the dialog stay with it rather than reaching the barrier below.
  dialog = make<Listener>({.behavior = RenderPointerListener::Behavior::kOpaque, .child = dialog});
  return make<Padding>({args.inset, dialog});
}

RouteResultPtr show_alert_dialog(BuildContext& context, AlertDialog::Args args,
                                 bool barrier_dismissible) {
  // The builder captures a copy of args, so it can rebuild the dialog after this call returns.
  return show_dialog(context, {.builder = [args](BuildContext&) { return make<AlertDialog>(args); },
                               .barrier_dismissible = barrier_dismissible});
}

WidgetPtr dialog_action(std::string label, std::any result, std::optional<Color> color) {
  return make<Builder>({[label, result, color](BuildContext& context) {
    // The press handler keeps a pointer to this builder's context and finds the navigator only
    // when pressed, so that context must still be live then.
    BuildContext* at = &context;
    return make<TextButton>({.child = text(label),
                             .on_pressed = [at, result] { Navigator::of(*at).pop(result); },
                             .foreground_color = color});
  }});
}

}  // namespace velmora::ui
