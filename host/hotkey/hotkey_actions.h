#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hotkey/hotkey_registrar.h"

// What a hotkey does when the primary window receives WM_HOTKEY. The primary window supplies its
// state and its operations as callbacks; this file decides which one a hotkey id calls.
namespace velmora::host {

struct HotkeyPaste {
  std::optional<int> position;  // a list position, or
  std::string cardId;           // a card by id (when position is empty)
  bool plainText = false;
  unsigned delayMs = 100;
};

struct HotkeyActions {
  std::function<bool()> panelVisible;   // the window style's visible bit
  std::function<bool()> panelEnlarged;  // the primary window is zoomed
  std::function<void()> showPanel;      // on the foreground window's monitor ("afterShow" follows)
  std::function<void()> hidePanel;      // the hide handshake, without force
  std::function<void(const std::string&)> sendWindowEvent;  // on the window event channel
  std::function<void(const HotkeyPaste&)> paste;            // into the paste target
};

// Carries out the hotkey `id` (WM_HOTKEY's wParam). Ids of no hotkey do nothing. A card hotkey
// whose card was removed meanwhile, or turned temporary, pastes nothing and is dropped.
void dispatchHotkey(int id, HotkeyRegistrar& registrar, const HotkeyActions& actions);

}  // namespace velmora::host
