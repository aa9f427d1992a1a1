#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The server block of the sync settings: address, work path, user name and password (shown as
// bullets), editable only while the server settings are being edited.
class PreferenceUrlInput : public ui::StatelessWidget {
 public:
  using Change = std::function<void(const std::string&)>;
  struct Args {
    std::optional<std::string> url, path, user, password;  // as saved
    bool read_only = true;
    Change on_url, on_path, on_user, on_password;
    ui::Key key;
  };
  explicit PreferenceUrlInput(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
