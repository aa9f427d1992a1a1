#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings_text.h"

// Registration of the settings hotkeys and of the cards' own hotkeys on the primary window.
namespace velmora::host {

class HotkeyRegistrar {
 public:
  // window: the primary window's native window, which receives WM_HOTKEY. database: the storage
  // handle the card hotkeys are read from.
  HotkeyRegistrar(HWND window, uint64_t database) : window_(window), database_(database) {}
  HotkeyRegistrar(const HotkeyRegistrar&) = delete;
  HotkeyRegistrar& operator=(const HotkeyRegistrar&) = delete;

  // Unregisters the id, then registers it with the text's combination (without auto-repeat).
  // False, and the id stays unregistered, when the text names no key or the system refuses.
  bool registerHotkey(std::string_view text, int id);
  // The text stored under `key` in the map (no entry: the empty text).
  bool registerHotkey(const SettingsSection& settings, const std::string& key, int id);

  // The twelve settings hotkeys from the "hotkey" section map; an empty map unregisters them all.
  void applyHotkey(const SettingsSection& settings);
  // What the preferences window needs: its hotkey page records combinations freely while they
  // are unregistered, and they come back from the settings file when it closes.
  void unregisterSettingsHotkeys() { applyHotkey({}); }
  void applySettingsFile(const std::wstring& settingsPath);

  // True when open-close or quick-search was registered by the last applyHotkey.
  bool showHotkeyRegistered() const { return showHotkeyRegistered_; }

  // nullopt: all cards (at most kMaxCardHotkeys); else that one card.
  void reloadCardHotkeys(const std::optional<std::string>& cardId);

  // The card bound to a card hotkey id, if any.
  std::optional<std::string> cardForHotkey(int id) const;
  // Drops one card hotkey (its card is gone or no longer pasteable).
  void dropCardHotkey(int id);

  const std::map<int, std::string>& cardHotkeyIds() const { return cardHotkeyIds_; }
  uint64_t database() const { return database_; }

 private:
  int freeCardHotkeyId() const;

  HWND window_;
  uint64_t database_;
  bool showHotkeyRegistered_ = false;
  std::map<int, std::string> cardHotkeyIds_;
};

// Whether the card exists and may be pasted by a hotkey (not removed, not temporary).
bool cardIsPasteable(uint64_t database, const std::string& cardId);

}  // namespace velmora::host
