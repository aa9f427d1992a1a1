/*
 * Shows a popup menu as a dialog route with a dismissible barrier whose content is placed by its
 * own builder instead of being centred. The builder lays the items out in a column: dividers take
 * a fixed height around a thin line, disabled items are dimmed and take no taps, and enabled items
 * pop the navigator with their value, which completes the returned result. The menu height is the
 * sum of the row heights, and popup_position keeps the menu at the requested point inside the
 * window size from MediaQuery.
 */
#include "ui/widgets/popup_menu.h"

#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {
// Each divider row takes this height, with a one-pixel line centred in it.
constexpr double kDividerHeight = 16;
}

RouteResultPtr show_menu(BuildContext& context, PopupMenuArgs args) {
  NavigatorState& nav = Navigator::of(context);
  // The builder and the row taps call pop through this raw pointer.
  NavigatorState* navp = &nav;
  auto build = [args, navp](BuildContext& c) {
    double height = 0;
    std::vector<WidgetPtr> rows;
    for (const PopupMenuItem& item : args.items) {
      if (item.divider) {
        // Each row adds its height to the total; items of 40, a divider and 40 give 96.
        height += kDividerHeight;
        rows.push_back(make<SizedBox>(
            {.height = kDividerHeight,
             .child = center(make<Container>({.color = Color(0x1F000000), .height = 1}))}));
        continue;
      }
      height += item.height;
      WidgetPtr body =
          make<SizedBox>({.width = args.width, .height = item.height, .child = item.child});
      if (!item.enabled) {
        // Disabled rows get no gesture detector, so tapping them does nothing.
        rows.push_back(make<Opacity>({0.38, body}));
        continue;
      }
      // Copied into the tap handler so the route's result completes with this item's value.
      std::any value = item.value;
      rows.push_back(make<GestureDetector>({.child = body,
                                            .on_tap = [navp, value] { navp->pop(value); },
                                            .behavior = RenderPointerListener::Behavior::kOpaque}));
    }
    const MediaQueryData* mq = MediaQuery::maybe_of(c);
    // Without a MediaQuery the bounds equal the menu itself, so popup_position pins the menu at
    // (0, 0).
    Size window = mq ? mq->size : Size{args.width, height};
    Offset at =
        popup_position(args.position, {args.width, height}, Rect::from_offset_size({}, window));
    return make<Stack>(
        {.children = {make<Positioned>(
             {.left = at.dx,
              .top = at.dy,
              .width = args.width,
              .height = height,
              .child = make<Container>(
                  {.child = column({.children = std::move(rows)}), .color = args.color})})},
         .fit = StackFit::kExpand});
  };
  // Dismissible barrier: a tap outside the menu pops with an empty result.
  return nav.push(std::make_shared<DialogRoute>(DialogRoute::Args{
      .builder = build, .barrier_dismissible = true, .barrier_color = Color(0), .center = false}));
}

}  // namespace velmora::ui
