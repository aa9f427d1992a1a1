// A popup menu at a point: a column of items (each of its own height, enabled or not),
// dividers and custom content, placed right-below the point and moved inside the window.
// Tapping an enabled item closes the menu with its value; tapping outside or Escape closes it
// without one.
#pragma once

#include <any>
#include <vector>

#include "ui/painting/color.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {

struct PopupMenuItem {
  std::any value;
  WidgetPtr child;
  bool enabled = true;
  double height = 48;
  bool divider = false;  // a thin line (16 high) instead of an item
};

struct PopupMenuArgs {
  Offset position;  // global
  std::vector<PopupMenuItem> items;
  double width = 200;
  Color color = Color(0xFFFFFFFF);
};

RouteResultPtr show_menu(BuildContext& context, PopupMenuArgs args);

}  // namespace velmora::ui
