#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The folder block of the sync settings (sync to a local folder): the folder and the sub-folder
// in it, editable only while the server settings are being edited.
class PreferencePathInput : public ui::StatelessWidget {
 public:
  using Change = std::function<void(const std::string&)>;
  struct Args {
    std::optional<std::string> folder, path;  // as saved
    bool read_only = true;
    Change on_folder, on_path;
    ui::Key key;
  };
  explicit PreferencePathInput(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
