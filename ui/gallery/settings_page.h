// The gallery's settings page: the toolkit's controls in a page laid out like a program's
// preferences (an app bar, then sections of labelled rows: check lines, buttons, chips,
// progress indicators, an icon button with a tooltip, a button that opens an alert dialog, text
// fields, drop-downs, tabs, the date and colour pickers, icons and an SVG picture).
// What the user did is kept in a SettingsState, so a program driving the page from outside can
// read it back. Sections are a plain list, so more controls join by adding one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

struct SettingsState {
  std::map<std::string, bool> checks;  // check line label -> ticked
  int saves = 0;                       // presses of "Save"
  int manual = 0;                      // presses of "Manual"
  bool dialog_open = false;
  std::string dialog_result = "none";  // "cancel", "clear" or "dismissed" once it closed
  bool chip_selected = false;
  std::vector<std::string> chips = {"Work", "Home", "Travel"};
  bool pinned = false;
  std::string name;                 // the name field's text
  std::size_t password_length = 0;  // only the length of the password field: never its text
  std::string method = "webdav";
  int tab = 0;
  std::string date = "none";        // yyyy-mm-dd once picked
  std::string color = "none";       // #AARRGGBB once picked
  std::function<void()> on_change;  // called after every change (from the UI thread)

  // "settings ..." lines, one per property.
  std::string describe() const;
};

// One labelled row of a section: the label on the left, the control built on the right.
struct SettingsRow {
  std::string label;
  std::function<WidgetPtr(BuildContext&)> build;
};
struct SettingsSection {
  std::string title;
  std::vector<SettingsRow> rows;
};

WidgetPtr settings_page(std::shared_ptr<SettingsState> state);

}  // namespace velmora::ui::gallery
