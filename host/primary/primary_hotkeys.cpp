// The global hotkeys of the primary window: the settings hotkeys and the cards' own hotkeys are
// registered on its native window, and each WM_HOTKEY is turned into its action here.
#include "hotkey/hotkey_actions.h"
#include "primary/primary_window.h"

namespace velmora::host {

void PrimaryWindow::installHotkeys(HWND window) {
  hotkeys_ = std::make_unique<HotkeyRegistrar>(window, config_.database);
  // Tests may put their own registration in place.
  if (!hooks_.applyHotkey) {
    hooks_.applyHotkey = [this](const SettingsSection& values) {
      hotkeys_->applyHotkey(values);
      showHotkeyRegistered_ = hotkeys_->showHotkeyRegistered();
    };
  }
  if (!hooks_.registerCardHotkeys) {
    hooks_.registerCardHotkeys = [this] { hotkeys_->reloadCardHotkeys(std::nullopt); };
  }
  if (!hooks_.reloadCardHotkey) {
    hooks_.reloadCardHotkey = [this](const std::string& cardId) {
      hotkeys_->reloadCardHotkeys(cardId);
    };
  }
}

void PrimaryWindow::onHotkey(int id) {
  if (!hotkeys_) return;
  HotkeyActions actions;
  actions.panelVisible = [this] { return IsWindowVisible(windowHandle_) != FALSE; };
  actions.panelEnlarged = [this] { return isZoomed(); };
  actions.showPanel = [this] { show(); };
  actions.hidePanel = [this] { hide(false); };
  actions.sendWindowEvent = [this](const std::string& text) { sendWindowEvent(text); };
  actions.paste = [this](const HotkeyPaste& paste) {
    if (!paste_) return;
    const int delay = static_cast<int>(paste.delayMs);
    if (paste.position) {
      paste_->pastePosition(static_cast<uint32_t>(*paste.position), paste.plainText, pasteTarget(),
                            delay);
    } else {
      pasteCardById(paste.cardId, paste.plainText, delay, pasteTarget());
    }
  };
  dispatchHotkey(id, *hotkeys_, actions);
}

}  // namespace velmora::host
