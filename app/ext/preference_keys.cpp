/*
 * Maps the preference enums to the key texts of the settings file, and converts the sync method to
 * and from its stored text. Each lookup is a switch over the enumerators. A value outside the enum
 * falls through to the empty text.
 */
#include "preference_keys.h"

namespace velmora::app {

std::string_view keyText(SystemPreferenceKeys key) {
  switch (key) {
    case SystemPreferenceKeys::autoStart:
      return "auto_start";
    case SystemPreferenceKeys::enableSound:
      return "enable_sound";
    case SystemPreferenceKeys::moveAfterPaste:
      return "move_after_paste";
    case SystemPreferenceKeys::enableStatusIcon:
      return "enable_status_icon";
    case SystemPreferenceKeys::pastePlainText:
      return "paste_plain_text";
    case SystemPreferenceKeys::autoCleanCard:
      return "auto_clean_card";
  }
  return {};
}

std::string_view keyText(SyncPreferenceKeys key) {
  switch (key) {
    case SyncPreferenceKeys::syncOnLaunch:
      return "sync_on_launch";
    case SyncPreferenceKeys::enableSyncDuration:
      return "enable_sync_duration";
    case SyncPreferenceKeys::syncDuration:
      return "sync_duration";
    case SyncPreferenceKeys::syncUrl:
      return "sync_url";
    case SyncPreferenceKeys::syncUser:
      return "sync_user";
    case SyncPreferenceKeys::syncPassword:
      return "sync_password";
  }
  return {};
}

std::string_view keyText(HotkeyPreferenceKeys key) {
  switch (key) {
    case HotkeyPreferenceKeys::openClose:
      return "open_close";
    case HotkeyPreferenceKeys::nextTag:
      return "next_tag";
    case HotkeyPreferenceKeys::prevTag:
      return "prev_tag";
    case HotkeyPreferenceKeys::nextSubTag:
      return "next_sub_tag";
    case HotkeyPreferenceKeys::prevSubTag:
      return "prev_sub_tag";
    case HotkeyPreferenceKeys::pasteAsText:
      return "paste_as_text";
    case HotkeyPreferenceKeys::quickSearch:
      return "quick_search";
    case HotkeyPreferenceKeys::pastePosition:
      return "paste_position";
  }
  return {};
}

// Any int is appended as written: position 3 gives "paste_position_3".
std::string pastePositionKey(int position) {
  return std::string(keyText(HotkeyPreferenceKeys::pastePosition)) + "_" + std::to_string(position);
}

std::string_view syncMethodText(SyncMethod method) {
  switch (method) {
    case SyncMethod::webdav:
      return "webdav";
    case SyncMethod::ftp:
      return "ftp";
    case SyncMethod::file:
      return "file";
    case SyncMethod::none:
      return {};
  }
  return {};
}

SyncMethod syncMethodFromText(std::string_view text) {
  // Only the three methods with a text are tried, so an empty or unknown text falls back to none.
  for (SyncMethod m : {SyncMethod::webdav, SyncMethod::ftp, SyncMethod::file}) {
    if (text == syncMethodText(m)) return m;
  }
  return SyncMethod::none;
}

bool syncMethodNeedsServer(SyncMethod method) {
  // Every method except file counts here, including none.
  return method != SyncMethod::file;
}

}  // namespace velmora::app
