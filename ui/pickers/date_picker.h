// The date picker dialog: the help text and the selected date on top; below it the month
// title (tapping it switches to a list of years), buttons for the previous and next month, and
// the month's grid of days under the weekday heads, today ringed and the selected day filled;
// "Cancel" and "OK" at the bottom. Days outside first_date..last_date are greyed and cannot be
// picked; the month buttons stop at the range's months. The arrow keys move the selected day,
// Enter answers it, Escape cancels. The dialog's corners have the theme's date_picker_radius.
#pragma once

#include <optional>
#include <string>

#include "ui/pickers/civil_date.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {

struct DatePickerArgs {
  std::optional<CivilDate> initial_date;  // default: today; kept inside the range
  CivilDate first_date{-9999, 1, 1};
  CivilDate last_date{9999, 12, 31};
  std::optional<CivilDate> current_date;  // the day ringed as today (default: the clock's)
  std::string locale;                     // "zh", "en-US", ...; empty: the window's languages
};

// Opens the picker on the nearest navigator. The result completes with the picked CivilDate
// (std::any holding a CivilDate), or empty when the dialog was cancelled or dismissed.
RouteResultPtr show_date_picker(BuildContext& context, DatePickerArgs args);

}  // namespace velmora::ui
