#pragma once

#include <functional>
#include <memory>

#include "ext/preference_keys.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The home page's in-panel hotkeys, as views below it see them: a listener hears the hotkey
// whose keys were pressed (key down) or released (key up) inside the panel.
class HotkeyManager {
 public:
  using Listener = std::function<void(HotkeyPreferenceKeys)>;
  // Identifies a listener for removal, since std::function cannot be compared.
  using ListenerHandle = std::shared_ptr<Listener>;

  virtual ~HotkeyManager() = default;

  // Adds the listener to the key-up or key-down list unless that list holds it already; the
  // returned function removes it again.
  virtual std::function<void()> listenHotkey(ListenerHandle listener, bool keyup = false) = 0;

  // The nearest enclosing home page; throws ui::UiError when there is none.
  static HotkeyManager& of(ui::BuildContext& context);
};

}  // namespace velmora::app
