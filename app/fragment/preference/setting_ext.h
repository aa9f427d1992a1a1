#pragma once

#include <optional>
#include <string>
#include <vector>

#include "channel/pending.h"
#include "channel/window_manager.h"
#include "ext/input_key.h"
#include "ext/preference_keys.h"

namespace velmora::app {

// One default hotkey: its setting (and paste position 1 to 9) and keys.
struct HotkeyDefault {
  HotkeyPreferenceKeys key;
  std::optional<int> position;
  std::vector<InputKey> keys;
};

// The default hotkeys, in the order they are applied.
const std::vector<HotkeyDefault>& hotkeyDefaults();

// Writing defaults into one settings section; each answers whether it wrote the section.
namespace SettingExt {
// "true" under the key; without `force` only when the key is absent.
bool applySettingDefault(PreferenceMap& section, SystemPreferenceKeys key, bool force = true);
// The value under the key; without `force` only when the key is absent.
bool applySyncDefault(PreferenceMap& section, SyncPreferenceKeys key, const std::string& value,
                      bool force = true);
// The keys (sorted by key id, descending) as hotkey text under the key ("paste_position_<n>" with
// a position), unless `force` is off and the section holds a text there: any text when
// `fillEmpty` is off (an empty one is a hotkey the user switched off), a non-empty one else.
bool applyHotkeyDefault(PreferenceMap& section, HotkeyPreferenceKeys key,
                        std::vector<InputKey> keys, bool force,
                        std::optional<int> position = std::nullopt, bool fillEmpty = true);
}  // namespace SettingExt

struct ResetHotkeyOptions {
  bool force = false;         // replace hotkeys the user chose as well
  bool saveIfChanged = true;  // send the section when a default was written
  bool fillEmpty = true;      // without force: an empty text counts as missing
};

// Resetting whole sections through the host. A fetch that brings no section works on an empty
// one; a failed fetch or send fails the result.
namespace WindowSettingExt {
// Sound, status icon, auto-start and move-after-paste on (without `force` only where the key is
// absent); sends the section when that changed it; completes with true.
Pending<bool> resetSystemSetting(const WindowManager& wm, bool force = true);
// Sync at launch and every 5 minutes, as above.
Pending<bool> resetSyncSetting(const WindowManager& wm, bool force = true);
// Fills absent or empty hotkeys (every one with `force`); completes with the section.
Pending<PreferenceMap> resetHotkeySetting(const WindowManager& wm, ResetHotkeyOptions options = {});
}  // namespace WindowSettingExt

}  // namespace velmora::app
