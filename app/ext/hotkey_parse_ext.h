#pragma once

#include <map>
#include <string>
#include <vector>

#include "preference_keys.h"

namespace velmora::app {

// Key-combination text ("<id>,<id>,..." in ascending id order) to the setting it triggers.
using HotkeyActionMap = std::map<std::string, HotkeyPreferenceKeys>;

namespace HotkeyParseExt {
// Enters `value` under the key-combination text of the hotkey stored for it in `section`. The
// stored text is split at ", " (the keys' separator), so a hotkey holding the comma key keeps its
// ids. A part whose id is no integer ends the list; without any id nothing changes.
void applyHotkey(HotkeyActionMap& target, HotkeyPreferenceKeys value, const PreferenceMap& section);
}  // namespace HotkeyParseExt

// The combination text of key ids: ascending, joined with ",".
std::string keyCombinationText(std::vector<int64_t> ids);

}  // namespace velmora::app
