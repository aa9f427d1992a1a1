#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// A check box followed by its label, for one flag of a settings section. The box is ticked only
// for the text "true"; a present but empty text disables it (the host sends that for a setting
// this machine does not allow changing), and the disable note, when given, then shows under it.
class PreferenceCheckLine : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<std::string> value;  // the section's text under the key
    std::string label;
    std::function<void(bool)> on_changed;
    std::optional<std::string> disable_note;
    bool available = true;  // false: disabled whatever the value (its section is not loaded)
    ui::Key key;
  };
  explicit PreferenceCheckLine(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  bool checked() const { return args.value == "true"; }
  bool enabled() const { return args.available && !(args.value && args.value->empty()); }
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
