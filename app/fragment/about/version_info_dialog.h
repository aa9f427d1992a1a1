#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The update dialog of the about page: the update's name and description, "Upgrade latter" and
// "Upgrade now". While the update installs only a progress ring shows and the dialog stays.
class VersionInfoDialog : public ui::StatefulWidget {
 public:
  struct Args {
    std::string name;
    std::optional<std::string> description;
    ui::Key key;
  };
  explicit VersionInfoDialog(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// Opens the dialog on the nearest navigator; a tap outside does not close it.
void showVersionInfoDialog(ui::BuildContext& context, std::string name,
                           std::optional<std::string> description);

}  // namespace velmora::app
