/*
 * Builds the widgets that show a single tag: the round colour dot, the chip a tag row lays out for
 * each tag, and the grey chip that follows the pointer while a tag is dragged. tagColorDot is
 * shared by the chip and returns null for a transparent colour, so callers can simply skip it.
 * TagChip puts the dot and a dimmed one-line label in a row, inside an ink well that reports taps
 * and, when a callback is given, secondary clicks.
 */
#include "fragment/tag/tag_chip.h"

#include "ui/controls/ink_well.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/painting/platform_table.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

namespace {

// Diameter of the colour dot, used for both its width and its height.
constexpr double kDotSize = 8;
constexpr ui::Color kNoColorPlus{0xFF4CAF50};

}  // namespace

ui::WidgetPtr tagColorDot(ArgbColor color) {
  // A transparent colour means the tag has no colour; returning null lets the caller leave the dot
  // out instead of adding an empty box.
  if (color.isTransparent()) return nullptr;
  ui::BoxDecoration dot;
  dot.color = ui::Color(color.argb);
  dot.shape = ui::BoxShape::kCircle;
  // The right padding of 4 keeps the dot apart from the label that follows it.
  return ui::make<ui::Padding>(
      {ui::EdgeInsets::only(0, 0, 4, 0),
       ui::make<ui::Container>({.decoration = dot, .width = kDotSize, .height = kDotSize})});
}

ui::WidgetPtr TagChip::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  std::vector<ui::WidgetPtr> parts;
  // The dot comes first, so a coloured tag reads dot then name, and a tag without a colour shows
  // only its name.
  if (ui::WidgetPtr dot = tagColorDot(args.color)) parts.push_back(dot);
  parts.push_back(
      ui::make<ui::Opacity>({0.6, ui::make<ui::Text>({.data = args.label,
                                                      .style = theme.text_theme.label_small,
                                                      .soft_wrap = false,
                                                      .max_lines = 1})}));
  const ui::BorderRadius radius = ui::BorderRadius::circular(8);
  ui::BoxDecoration look;
  look.border_radius = radius;
  // Only the chosen chip gets a tinted background; every other chip stays transparent, so only the
  // ink response shows on it.
  look.color = args.chosen ? theme.color_scheme.primary.with_alpha(25) : ui::colors::kTransparent;
  ui::InkWell::Args ink{.child = ui::make<ui::Container>(
                            {.child = ui::row({.children = std::move(parts),
                                               .main_axis_size = ui::MainAxisSize::kMin}),
                             .alignment = ui::Alignment::center(),
                             .padding = ui::EdgeInsets::symmetric(10, 0),
                             .decoration = look,
                             .height = kHeight}),
                        .on_tap = args.onTap,
                        .border_radius = radius,
                        .mouse_cursor = VUI_CURSOR_GRAB,
                        .can_request_focus = false};
  // The secondary handler is installed only when a callback exists; the ink well hands over full
  // pointer details, and only their global position is passed on, which is where the item menu
  // opens.
  if (args.onSecondaryTap) {
    // The callback is copied into the lambda, so the handler does not refer back to this widget's
    // args.
    auto report = args.onSecondaryTap;
    ink.on_secondary_tap_up = [report](const ui::PointerDetails& d) { report(d.global_position); };
  }
  return ui::make<ui::InkWell>(std::move(ink));
}

ui::WidgetPtr tagDragImage(const TagModel& tag) {
  ui::BoxDecoration look;
  look.color = ui::Color(0xFFE0E0E0);
  look.border_radius = ui::BorderRadius::circular(6);
  // A tag without a colour gets the fixed kNoColorPlus for its plus icon; any other tag gets its
  // own colour.
  const ui::Color plus = tag.color().isTransparent() ? kNoColorPlus : ui::Color(tag.color().argb);
  return ui::make<ui::Container>(
      {.child = ui::row(
           {.children =
                {ui::make<ui::Text>(
                     {.data = tag.name(),
                      .style = ui::TextStyle{.font_size = 10, .font_weight = ui::FontWeight{300}},
                      .soft_wrap = false,
                      .max_lines = 1}),
                 ui::make<ui::SizedBox>({.width = 4}),
                 ui::make<ui::Icon>({.icon = ui::Icons::add_circle, .size = 16, .color = plus})},
            .main_axis_size = ui::MainAxisSize::kMin}),
       .padding = ui::EdgeInsets::symmetric(8, 4),
       .decoration = look});
}

}  // namespace velmora::app
