/*
 * Builds and shows the context menu of one tag chip. Each text entry carries its
 * TagItemContextMenu value as the popup item's value. The colour row is a disabled entry whose
 * buttons pop the navigator themselves with an ArgbColor, so both kinds of choice reach the same
 * then-callback as a TagMenuChoice held in std::any. That callback casts the value back and hands
 * it to onChoice.
 */
#include "fragment/tag/tag_item_menu.h"

#include "fragment/tag/tag_colors.h"
#include "l10n/app_localizations.h"
#include "ui/controls/ink_well.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// Height shared by every entry, the colour row included.
constexpr double kEntryHeight = 48;
// The visible dot is drawn at 18 inside a 28-square tap area, so the tap area extends 5 past the
// dot on every side.
constexpr double kColorDot = 18;
constexpr double kColorButton = 28;

// A left-aligned label with 16 of padding on each side; without localisations the text is empty.
ui::WidgetPtr entry(std::string_view label) {
  return ui::make<ui::Align>({.alignment = ui::Alignment::center_left(),
                              .child = ui::make<ui::Padding>({ui::EdgeInsets::symmetric(16, 0),
                                                              ui::text(std::string(label))})});
}

// The colour buttons close the menu themselves: the entry holding them takes no taps.
ui::WidgetPtr colorRow(ui::NavigatorState& navigator) {
  std::vector<ui::WidgetPtr> buttons;
  // One button per entry of kTagColors, in that order.
  for (ArgbColor color : kTagColors) {
    ui::BoxDecoration dot;
    dot.color = ui::Color(color.argb);
    dot.shape = ui::BoxShape::kCircle;
    // The closures capture a pointer instead of the reference parameter, because they run after
    // colorRow has returned.
    ui::NavigatorState* nav = &navigator;
    buttons.push_back(ui::make<ui::InkWell>(
        {.child = ui::make<ui::SizedBox>(
             {.width = kColorButton,
              .height = kColorButton,
              .child = ui::center(ui::make<ui::Container>(
                  {.decoration = dot, .width = kColorDot, .height = kColorDot}))}),
         .on_tap = [nav, color] { nav->pop(TagMenuChoice(color)); },
         .shape = ui::InkShape::kCircle,
         .can_request_focus = false}));
  }
  return ui::center(ui::row({.children = std::move(buttons),
                             .main_axis_alignment = ui::MainAxisAlignment::kSpaceEvenly}));
}

}  // namespace

void showTagItemMenu(ui::BuildContext& context, ui::Offset position, bool withCreate,
                     std::function<void(TagMenuChoice)> onChoice) {
  const AppLocalizations* texts = AppLocalizations::of(context);
  // A pointer to member picks which AppMessages field to read; without localisations every label
  // is an empty view.
  auto label = [&](std::string_view AppMessages::*field) {
    return texts ? texts->*field : std::string_view();
  };
  ui::NavigatorState& navigator = ui::Navigator::of(context);
  std::vector<ui::PopupMenuItem> items;
  items.push_back({.value = TagMenuChoice(TagItemContextMenu::rename),
                   .child = entry(label(&AppMessages::rename)),
                   .height = kEntryHeight});
  // Only when withCreate is set; the tag row passes its isRootRow(), so child tags can be created
  // only under root tags.
  if (withCreate) {
    items.push_back({.value = TagMenuChoice(TagItemContextMenu::create),
                     .child = entry(label(&AppMessages::createChildCategory)),
                     .height = kEntryHeight});
  }
  items.push_back({.value = TagMenuChoice(TagItemContextMenu::remove),
                   .child = entry(label(&AppMessages::remove)),
                   .height = kEntryHeight});
  items.push_back({.divider = true});
  // With enabled false the entry's own value is never popped, so a colour choice always arrives as
  // an ArgbColor and never as TagItemContextMenu::color.
  items.push_back({.value = TagMenuChoice(TagItemContextMenu::color),
                   .child = colorRow(navigator),
                   .enabled = false,
                   .height = kEntryHeight});
  const ui::ThemeData& theme = ui::Theme::of(context);
  ui::show_menu(context,
                {.position = position, .items = std::move(items), .color = theme.dialog_background})
      ->then([onChoice = std::move(onChoice)](const std::any& value) {
        // Any value that is not a TagMenuChoice fails the cast, so onChoice runs only for a real
        // choice, and only if it was given.
        if (const auto* choice = std::any_cast<TagMenuChoice>(&value); choice && onChoice)
          onChoice(*choice);
      });
}

}  // namespace velmora::app
