#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::app {

// Text fields one under the other for settings that are saved elsewhere: each shows its saved
// value and reports typing through its change action. The texts are set from the saved values
// whenever one of them or the read-only flag changes, so leaving the editing drops what was typed.
class PreferenceTextFields : public ui::StatefulWidget {
 public:
  struct Field {
    std::optional<std::string> saved;
    std::string hint;
    bool obscure = false;
    bool autofocus = false;
    std::function<void(const std::string&)> on_changed;
    std::string debug_label;
  };
  struct Args {
    std::vector<Field> fields;
    bool read_only = true;
    ui::Key key;
  };
  explicit PreferenceTextFields(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  static constexpr double kFieldWidth = 280;
};

}  // namespace velmora::app
