/*
 * Builds the card shared by the picker dialogs: the content over a right-aligned row of text
 * buttons, in a clipped Container with the theme's dialog background, the given corner radius and
 * a shadow.
 */
#include "ui/pickers/picker_dialog.h"

#include "ui/controls/text_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

WidgetPtr picker_dialog(BuildContext& context, double width, double radius, WidgetPtr content,
                        std::vector<PickerAction> actions) {
  const ThemeData& theme = Theme::of(context);
  std::vector<WidgetPtr> buttons;
  for (const PickerAction& a : actions) {
    // Gaps go only between buttons, so n actions get n-1 spacers.
    if (!buttons.empty()) buttons.push_back(make<SizedBox>({.width = 8}));
    buttons.push_back(make<TextButton>({.child = text(a.label), .on_pressed = a.on_pressed}));
  }
  BoxDecoration d;
  d.color = theme.dialog_background;
  d.border_radius = BorderRadius::circular(radius);
  d.box_shadow = {BoxShadow{theme.shadow_color.with_alpha(0x50), {0, 4}, 16, 0}};
  // The column takes its content's height and stretches both the content and the button row to the
  // card's fixed width.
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
