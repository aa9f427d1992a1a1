// A drop-down button: shows the item whose value is the selected one (the hint when none is),
// with an arrow, as wide as its widest item. Tapping it, or Enter or Space while it has the
// focus, opens a menu of the items over it with the selected item on top of the button; in the
// menu the arrow keys move the highlight, Enter or Space picks the highlighted item, Escape or a
// tap outside closes it without a pick. Picking calls on_changed with the item's value.
//
// Without on_changed, with enabled false or without items the button is disabled: greyed, not
// focusable, and it opens nothing. The items are read anew at every build, so entries can change
// while the program runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/painting/text_style.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct DropdownItem {
  std::string value;
  WidgetPtr child;
  bool enabled = true;
};

class DropdownButton : public StatefulWidget {
 public:
  struct Args {
    std::vector<DropdownItem> items;
    std::optional<std::string> value;  // none, or a value no item has: the hint shows
    std::function<void(const std::string&)> on_changed;
    bool enabled = true;
    WidgetPtr hint;                  // shown while no item is selected
    WidgetPtr disabled_hint;         // instead of the hint while disabled (default: the hint)
    std::optional<TextStyle> style;  // of the items (default: the theme's body style)
    double item_height = 40;         // of the menu's entries
    bool underline = true;           // a line under the button
    bool expand = false;             // fill the width it is given
    FocusNode* focus_node = nullptr;
    bool autofocus = false;
    Key key;
  };
  explicit DropdownButton(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  bool enabled() const { return args.enabled && bool(args.on_changed) && !args.items.empty(); }
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
