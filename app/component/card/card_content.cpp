/*
 * Builds the frame of one card tile from its Args: a header on the card's colour, a body that
 * reacts to taps, an optional target-date row laid over the body, and the action bar under a
 * divider. The caller hands in ready-made title, body and action-bar widgets plus callbacks, and
 * `build` only arranges them, picking sizes from `narrow` and shadow and tap feedback from
 * `highlighted`. `smallIconButton` gives the date row's alarm and clear buttons one compact look,
 * and `targetDateText` makes the row's label.
 */
#include "component/card/card_content.h"

#include <vector>

#include "ext/time_ext.h"
#include "ui/controls/divider.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/ink_well.h"
#include "ui/icons/icon.h"
#include "ui/painting/platform_table.h"
#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kWhite60{0x99FFFFFF};
constexpr ui::Color kLightGrey{0xFFBDBDBD};
constexpr double kSmallIcon = 14;
constexpr double kRadius = 4;
constexpr double kElevation = 20;

// Shared by the date row's alarm and clear buttons: a 14-point icon, 4 of padding and a 24 by 24
// minimum size. When `color` is empty, both the icon and the button keep their default colours.
ui::WidgetPtr smallIconButton(ui::IconData icon, std::function<void()> onPressed,
                              std::optional<ui::Color> color = std::nullopt) {
  return ui::make<ui::IconButton>({.icon = ui::make<ui::Icon>({.icon = icon, .color = color}),
                                   .on_pressed = std::move(onPressed),
                                   .icon_size = kSmallIcon,
                                   .padding = ui::EdgeInsets::all(4),
                                   .color = color,
                                   .minimum_size = ui::Size{24, 24}});
}

}  // namespace

// Formats the date with `TimeExt::dateTimeText` on its own; `build` uses this overload.
std::string CardContent::targetDateText(DateTime target) {
  return "目标日 " + TimeExt::dateTimeText(target);
}

// Same prefix, but `now` is passed through to `TimeExt::dateTimeText` with the target.
std::string CardContent::targetDateText(DateTime target, DateTime now) {
  return "目标日 " + TimeExt::dateTimeText(target, now);
}

// Wraps the children in three layers (header, expanded body stack, divider and bar) inside one
// rounded, clipped surface.
ui::WidgetPtr CardContent::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  const auto& a = args;
  // A narrow tile uses half the side spacing, 8 against 16. The same value also sets the date
  // row's right offset, `side / 2`.
  const double side = a.narrow ? 8 : 16;

  // Header: title and age on the card's colour, the source app's icon at the right edge.
  ui::TextStyle timeStyle = theme.text_theme.body_small;
  timeStyle.color = kWhite60;
  std::vector<ui::WidgetPtr> timeRow{ui::text(a.timeText, timeStyle)};
  // The sync icon comes after the age text in the same row, in the same translucent white.
  if (a.syncIcon) {
    timeRow.push_back(
        ui::make<ui::Icon>({.icon = *a.syncIcon, .size = kSmallIcon, .color = kWhite60}));
  }
  // The title column takes whatever width the app icon leaves, and an empty `title` becomes a
  // zero-size box so the column keeps its shape.
  std::vector<ui::WidgetPtr> headerRow{
      ui::expanded(ui::column({.children = {a.title ? a.title : ui::SizedBox::shrink(),
                                            ui::row({.children = std::move(timeRow),
                                                     .main_axis_size = ui::MainAxisSize::kMin})},
                               .main_axis_size = ui::MainAxisSize::kMin,
                               .cross_axis_alignment = ui::CrossAxisAlignment::kStart}))};
  // The icon is 58 wide on a narrow tile and 68 on a wide one. It keeps its aspect ratio by width
  // and sits at the bottom left of its box, so it lines up with the row's bottom edge.
  if (a.appIcon) {
    headerRow.push_back(ui::make<ui::Opacity>(
        {.opacity = 0.9,
         .child = ui::make<ui::ImageView>({.image = a.appIcon,
                                           .width = a.narrow ? 58.0 : 68.0,
                                           .fit = ui::BoxFit::kFitWidth,
                                           .alignment = ui::Alignment::bottom_left()})}));
  }
  ui::WidgetPtr header = ui::make<ui::Container>(
      {.child = ui::row({.children = std::move(headerRow),
                         .cross_axis_alignment = ui::CrossAxisAlignment::kEnd}),
       .padding = ui::EdgeInsets::only(side, 6, 0, 0),
       .color = a.color});
  // Taps on the header always go to `onHeaderTap`. The drag handle wraps the detector afterwards,
  // so a drag starts from the header as well.
  header = ui::make<ui::GestureDetector>({.child = std::move(header), .on_tap = a.onHeaderTap});
  // Only a keyed card can be dragged. `index` tells the reorderable list which of its entries this
  // header moves.
  if (a.reorderKey) {
    header = ui::make<ui::MouseRegion>(
        {.child = ui::make<ui::ReorderableDragHandle>(
             {.index = a.index, .child = std::move(header), .key = *a.reorderKey}),
         .cursor = VUI_CURSOR_GRAB});
  }

  // Body: pressable; a text body is clipped and never scrolls.
  ui::WidgetPtr body =
      ui::make<ui::Padding>({.padding = ui::EdgeInsets::symmetric(side, a.narrow ? 6 : 10),
                             .child = a.body ? a.body : ui::SizedBox::shrink()});
  // Only text bodies are clipped, so long text is cut off at the body's edges instead of drawing
  // over the date row or the divider.
  if (a.textKind) body = ui::make<ui::ClipRect>({.child = std::move(body)});
  // When highlighted, the body gets the ink splash. `can_request_focus` is false so a tap never
  // takes the focus away from the tile around it.
  if (a.highlighted) {
    body = ui::make<ui::InkWell>({.child = std::move(body),
                                  .on_tap = a.onTap,
                                  .on_double_tap = a.onDoubleTap,
                                  .can_request_focus = false});
  } else {
    // With the opaque behaviour, a tap on empty padding still counts as a tap on the body. The
    // click cursor shows that the body can be pressed.
    body =
        ui::make<ui::MouseRegion>({.child = ui::make<ui::GestureDetector>(
                                       {.child = std::move(body),
                                        .on_tap = a.onTap,
                                        .on_double_tap = a.onDoubleTap,
                                        .behavior = ui::RenderPointerListener::Behavior::kOpaque}),
                                   .cursor = VUI_CURSOR_CLICK});
  }
  // The body fills the stack, and the date row, if any, is laid over its bottom-right corner.
  std::vector<ui::WidgetPtr> bodyLayers{ui::SizedBox::expand(std::move(body))};
  // The row appears only with a target date or a set-alarm action. The clear button is added only
  // inside it, so `onClearAlarm` on its own shows nothing.
  if (a.targetDate || a.onSetAlarm) {
    std::vector<ui::WidgetPtr> dateRow;
    if (a.targetDate) {
      ui::TextStyle dateStyle = theme.text_theme.body_small;
      dateStyle.color = kLightGrey;
      dateRow.push_back(ui::text(targetDateText(*a.targetDate), dateStyle));
    }
    if (a.onSetAlarm) dateRow.push_back(smallIconButton(ui::Icons::alarm, a.onSetAlarm));
    if (a.onClearAlarm) {
      dateRow.push_back(
          smallIconButton(ui::Icons::close, a.onClearAlarm, ui::colors::kRed.with_alpha(200)));
    }
    bodyLayers.push_back(ui::make<ui::Positioned>(
        {.right = side / 2,
         .bottom = 0,
         .child =
             ui::row({.children = std::move(dateRow), .main_axis_size = ui::MainAxisSize::kMin})}));
  }

  std::vector<ui::BoxShadow> shadow;
  // With kElevation 20, the glow is offset 10 downward with a blur radius of 20. A tile that is
  // not highlighted has no shadow.
  if (a.highlighted) {
    shadow.push_back({.color = theme.color_scheme.primary,
                      .offset = {0, kElevation / 2},
                      .blur_radius = kElevation});
  }
  // `kStretch` makes the header, divider and bar as wide as the tile. `clip` keeps every child
  // inside the 4-point rounded corners.
  return ui::make<ui::Container>(
      {.child = ui::column(
           {.children = {header,
                         ui::expanded(ui::make<ui::Stack>({.children = std::move(bodyLayers)})),
                         ui::make<ui::Divider>(
                             {.extent = 1, .thickness = 1, .color = theme.color_scheme.outline}),
                         a.actionBar ? a.actionBar : ui::SizedBox::shrink()},
            .cross_axis_alignment = ui::CrossAxisAlignment::kStretch}),
       .decoration = ui::BoxDecoration{.color = theme.color_scheme.surface,
                                       .border_radius = ui::BorderRadius::circular(kRadius),
                                       .box_shadow = std::move(shadow)},
       .clip = true});
}

}  // namespace velmora::app
