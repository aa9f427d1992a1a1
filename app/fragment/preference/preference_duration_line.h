#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::app {

// A duration as the settings store it: a whole number, ".", a unit ("3.m", "5.min").
struct StoredDuration {
  std::string number;  // the number written back in decimal; empty when there is none
  std::string unit;
  bool operator==(const StoredDuration&) const = default;
};

// The integer of a text (blanks around it and a sign allowed), or none.
std::optional<long long> parseWholeNumber(std::string_view text);

// The largest number a duration takes: four digits fill the field, and more would only overflow
// the timers that read it.
inline constexpr long long kMaxDurationNumber = 9999;

// A duration's number: a whole number from 1 to kMaxDurationNumber, or none. Zero, negative or
// huge intervals would make the host sync without pause or never.
std::optional<long long> parseDurationNumber(std::string_view text);

// Reads a stored duration: the number is the part before the first "." when it is a valid
// duration number, the unit the part after the last one, or `defaultUnit` when the text has no
// ".".
StoredDuration readStoredDuration(const std::optional<std::string>& stored,
                                  std::string_view defaultUnit);

// A number field followed by a unit drop-down for one stored duration. Typing a valid duration
// number stores it with the current unit (anything else stores nothing); picking a unit stores the
// number shown with that unit. The field follows the stored number whenever that changes.
class PreferenceDurationLine : public ui::StatefulWidget {
 public:
  struct Unit {
    std::string stored;
    std::string label;
  };
  struct Args {
    std::optional<std::string> value;
    std::string default_unit;
    std::vector<Unit> units;
    std::string hint;
    bool enabled = true;
    std::function<void(const std::string&)> on_store;
    ui::Key key;
  };
  explicit PreferenceDurationLine(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  static constexpr double kFieldWidth = 80;
};

}  // namespace velmora::app
