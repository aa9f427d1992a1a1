#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ext/preference_keys.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The "Protocol" row of the sync page: the sync method and the server or folder it syncs with.
// The settings are read-only until "Config server"; "Apply" hands the pending values to
// `on_apply`, first asking (and clearing the local sync state) when the address or the work
// path changed. Needs a DataBridgeScope and a Navigator above.
class PreferenceSyncSettings : public ui::StatefulWidget {
 public:
  struct Args {
    std::optional<std::string> error_text;  // shown instead of the note
    PreferenceMap section;                  // the sync page's edited section
    std::function<void(const PreferenceMap& pending)> on_apply;
    ui::Key key;
  };
  explicit PreferenceSyncSettings(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
