#include "ui/pickers/picker_dialog.h"

#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

namespace {

WidgetPtr action_button(const ThemeData& theme, const PickerAction& action) {
  TextStyle style = theme.text_theme.label_large;
  style.color = theme.color_scheme.primary;
  auto on_pressed = action.on_pressed;
  return make<MouseRegion>(
      {.child = make<GestureDetector>(
           {.child = make<Container>({.child = text(action.label, style),
                                      .alignment = Alignment::center(),
                                      .padding = EdgeInsets::symmetric(12, 0),
                                      .constraints = BoxConstraints{64, kInfinity, 40, 40}}),
            .on_tap =
                [on_pressed] {
                  if (on_pressed) on_pressed();
                },
            .behavior = RenderPointerListener::Behavior::kOpaque}),
       .cursor = VUI_CURSOR_CLICK});
}

}  // namespace

WidgetPtr picker_dialog(BuildContext& context, double width, double radius, WidgetPtr content,
                        std::vector<PickerAction> actions) {
  const ThemeData& theme = Theme::of(context);
  std::vector<WidgetPtr> buttons;
  for (const PickerAction& a : actions) {
    if (!buttons.empty()) buttons.push_back(make<SizedBox>({.width = 8}));
    buttons.push_back(action_button(theme, a));
  }
  BoxDecoration d;
  d.color = theme.dialog_background;
  d.border_radius = BorderRadius::circular(radius);
  d.box_shadow = {BoxShadow{theme.shadow_color.with_alpha(0x50), {0, 4}, 16, 0}};
  return make<Container>(
      {.child = column({.children = {content, make<Padding>({EdgeInsets::only(8, 4, 12, 12),
                                                             row({.children = std::move(buttons),
                                                                  .main_axis_alignment =
                                                                      MainAxisAlignment::kEnd})})},
                        .main_axis_size = MainAxisSize::kMin,
                        .cross_axis_alignment = CrossAxisAlignment::kStretch}),
       .decoration = d,
       .width = width,
       .clip = true});
}

}  // namespace velmora::ui
