// The gallery's pickers page: a drop-down of units (and a disabled one), a tab bar over a page
// view whose pages count their disposals, and buttons that open the date picker (in Chinese,
// as the cards' target dates use it) and the colour picker. What the user did is kept in a
// PickersState, so a program driving the page from outside can read it back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

struct PickersState {
  std::string unit = "d";  // the drop-down's value
  int tab = 0;             // the selected tab
  int disposed_pages = 0;  // page states released by the page view
  bool date_open = false;
  bool color_open = false;
  std::string date = "none";   // the last answer: "YYYY-MM-DD", or "cancelled"
  std::string color = "none";  // the last answer: "#AARRGGBB", or "cancelled"
  // Called after every change (from the UI thread).
  std::function<void()> on_change;

  // "pickers ..." lines, one per property.
  std::string describe() const;
};

WidgetPtr pickers_page(std::shared_ptr<PickersState> state);

}  // namespace velmora::ui::gallery
