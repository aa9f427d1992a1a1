#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets/framework.h"

namespace velmora::app {

class AppLocalizations;

// The sync settings tab: the server (PreferenceSyncSettings), when to sync, the state of the
// current or last run as the host reports it, starting a run and clearing the local sync state.
// It fetches the "sync" section when it is created and sends it back whole when the server
// settings are applied and when it is disposed with a change. Needs a DataBridgeScope and a
// Navigator above.
class PreferenceSync : public ui::StatefulWidget {
 public:
  struct Args {
    ui::Key key;
  };
  PreferenceSync() = default;
  explicit PreferenceSync(Args a) : ui::StatefulWidget(a.key) {}
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// The text for the error name a sync run reports; an unknown name is shown as it is.
std::string syncErrorText(const AppLocalizations& texts, std::string_view name);

// The folder that holds the cards folder ("C:\data\cards" gives "C:\data").
std::string parentFolder(std::string_view path);

}  // namespace velmora::app
