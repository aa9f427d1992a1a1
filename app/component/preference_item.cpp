/*
 * Builds a PreferenceItem's tree. The main control, the further controls and the styled note are
 * gathered into one list, and the label and that list become the two children of a Row. The row is
 * wrapped in the optional outer margin. Whether the list holds exactly one widget decides both the
 * body layout and the row's vertical alignment.
 */
#include "component/preference_item.h"

#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

ui::WidgetPtr PreferenceItem::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);

  std::vector<ui::WidgetPtr> controls;
  // Null controls are skipped. With no child, no non-null children and no note, the list is empty
  // and the body becomes an empty column.
  if (args.child) controls.push_back(args.child);
  for (const auto& c : args.children) {
    if (c) controls.push_back(c);
  }
  if (args.note) {
    ui::TextStyle style = theme.text_theme.label_small;
    style.color = args.note_is_error ? theme.color_scheme.error : theme.hint_color.with_alpha(100);
    ui::WidgetPtr note = ui::text(*args.note, style);
    if (args.note_padding) note = ui::make<ui::Padding>({*args.note_padding, note});
    controls.push_back(note);
  }
  // Counts the note too, so a main control plus a note is stacked at the top rather than centred.
  const bool single = controls.size() == 1;

  // With a width limit, width_factor 1.0 makes the Align as wide as its text rather than as wide
  // as the limit allows; inside an Expanded the width is tight and no factor is needed.
  // height_factor 1.0 keeps the label as high as its text, so the row's cross alignment can place
  // it.
  ui::WidgetPtr label = ui::make<ui::Padding>(
      {args.label_margin,
       ui::make<ui::Align>(
           {.alignment = ui::Alignment::center_right(),
            .width_factor = args.label_constraints ? std::optional<double>(1.0) : std::nullopt,
            .height_factor = 1.0,
            .child =
                ui::make<ui::Text>({.data = args.label, .text_align = ui::TextAlign::kRight})})});
  if (args.label_constraints) {
    label = ui::make<ui::ConstrainedBox>({*args.label_constraints, label});
  } else {
    // Flex 1 against the body's flex 2: of 900 pixels the label gets 300 and the controls 600.
    label = ui::expanded(label, 1);
  }

  ui::WidgetPtr body;
  // A single control keeps its own height and sits at the left of its column, centred beside the
  // label. Several controls form a column from the top, so the label lines up with the first one.
  if (single) {
    body = ui::make<ui::Align>(
        {.alignment = ui::Alignment::center_left(), .height_factor = 1.0, .child = controls[0]});
  } else {
    body = ui::column({.children = std::move(controls),
                       .main_axis_size = ui::MainAxisSize::kMin,
                       .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
  }
  // A given limit replaces the flex share, as with the label; the two choices are independent.
  if (args.control_constraints) {
    body = ui::make<ui::ConstrainedBox>({*args.control_constraints, body});
  } else {
    body = ui::expanded(body, 2);
  }

  // Centring suits one control; with a stack the label aligns with the top.
  ui::WidgetPtr row = ui::row({.children = {label, body},
                               .cross_axis_alignment = single ? ui::CrossAxisAlignment::kCenter
                                                              : ui::CrossAxisAlignment::kStart});
  if (args.margin) row = ui::make<ui::Padding>({*args.margin, row});
  return row;
}

}  // namespace velmora::app
