// The gallery's interactive page: a scrolled list, a small reorderable list, a chip that can be
// dragged onto a target, two fields that Tab moves between, and buttons that open a dialog and
// a popup menu. What the user did is kept in an InteractiveState, so a program driving the page
// from outside can read it back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

struct InteractiveState {
  double scroll_offset = 0;
  std::vector<std::string> order;  // of the reorderable list, top first
  int drops = 0;                   // chips the target accepted
  std::string focused;             // label of the focused field, empty when neither is
  bool dialog_open = false;
  bool menu_open = false;
  std::string menu_choice;  // the last item picked from the menu
  // Called after every change (from the UI thread).
  std::function<void()> on_change;

  // "interactive ..." lines, one per property.
  std::string describe() const;
};

WidgetPtr interactive_page(std::shared_ptr<InteractiveState> state);

}  // namespace velmora::ui::gallery
