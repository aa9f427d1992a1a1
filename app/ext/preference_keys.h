#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace velmora::app {

// A settings section as the host hands it over: key text to value text.
using PreferenceMap = std::map<std::string, std::string>;

enum class SystemPreferenceKeys {
  autoStart,
  enableSound,
  moveAfterPaste,
  enableStatusIcon,
  pastePlainText,
  autoCleanCard,
};

enum class SyncPreferenceKeys {
  syncOnLaunch,
  enableSyncDuration,
  syncDuration,
  syncUrl,
  syncUser,
  syncPassword,
};

// The order is fixed: the home page dispatches on the positions (openClose first, quickSearch
// seventh).
enum class HotkeyPreferenceKeys {
  openClose,
  nextTag,
  prevTag,
  nextSubTag,
  prevSubTag,
  pasteAsText,
  quickSearch,
  pastePosition,
};

inline constexpr std::array kHotkeyPreferenceKeys = {
    HotkeyPreferenceKeys::openClose,   HotkeyPreferenceKeys::nextTag,
    HotkeyPreferenceKeys::prevTag,     HotkeyPreferenceKeys::nextSubTag,
    HotkeyPreferenceKeys::prevSubTag,  HotkeyPreferenceKeys::pasteAsText,
    HotkeyPreferenceKeys::quickSearch, HotkeyPreferenceKeys::pastePosition,
};

// Key texts as stored in the settings file.
std::string_view keyText(SystemPreferenceKeys key);
std::string_view keyText(SyncPreferenceKeys key);
std::string_view keyText(HotkeyPreferenceKeys key);

// "paste_position_" followed by the position 1 to 9.
std::string pastePositionKey(int position);

// Further keys the pages use as literal texts.
inline constexpr std::string_view kCleanCardDurationKey = "clean_card_duration";
inline constexpr std::string_view kSyncMethodKey = "sync_method";
inline constexpr std::string_view kSyncPathKey = "sync_path";

enum class SyncMethod { webdav, ftp, file, none };

// The stored text; none has no text of its own (the empty text).
std::string_view syncMethodText(SyncMethod method);
// A missing or unknown stored text reads as none.
SyncMethod syncMethodFromText(std::string_view text);
// webdav, ftp and none need a server address, user and password; file needs a folder.
bool syncMethodNeedsServer(SyncMethod method);

}  // namespace velmora::app
