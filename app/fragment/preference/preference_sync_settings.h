#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ext/preference_keys.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The "Protocol" row of the sync page: the sync method and the server or folder it syncs with.
// The settings are read-only until "Config server"; "Apply" hands the pending values to
// `on_apply`, first asking when the method, the address or the work path changed (a new server:
// the page then clears the local sync state once the settings are stored). Needs a
// DataBridgeScope and a Navigator above.
class PreferenceSyncSettings : public ui::StatefulWidget {
 public:
  struct Args {
    std::optional<std::string> error_text;  // shown instead of the note
    PreferenceMap section;                  // the sync page's edited section
    bool enabled = true;                    // false until the page has its section
    std::function<void(const PreferenceMap& pending, bool newServer)> on_apply;
    ui::Key key;
  };
  explicit PreferenceSyncSettings(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
