/*
 * Maps a WM_HOTKEY id to one of the window's callbacks. Fixed ids are checked first, then the
 * paste-position range. Card ids are checked against the registrar and the database before
 * anything is pasted.
 */
#include "hotkey/hotkey_actions.h"

#include "hotkey/hotkey_ids.h"

namespace velmora::host {

void dispatchHotkey(int id, HotkeyRegistrar& registrar, const HotkeyActions& actions) {
  if (id == kHotkeyOpenClose) {
    if (!actions.panelVisible()) {
      actions.showPanel();
    } else if (!actions.panelEnlarged()) {
      actions.hidePanel();
    }
    return;
  }
  if (id == kHotkeyQuickSearch) {
    if (!actions.panelVisible()) {
      actions.showPanel();
      actions.sendWindowEvent("search");
    } else {
      actions.sendWindowEvent("focusSearch");
    }
    return;
  }
  if (id == kHotkeyPasteAsText) {
    actions.paste({0, {}, true, 100});
    return;
  }
  if (id >= kHotkeyPastePositionFirst && id < kHotkeyPastePositionEnd) {
    // Example: id 258 pastes list position 2.
    actions.paste({id - kHotkeyPastePositionFirst, {}, false, 100});
    return;
  }
  if (id >= kHotkeyCardFirst) {
    const auto cardId = registrar.cardForHotkey(id);
    if (!cardId) return;
    if (!cardIsPasteable(registrar.database(), *cardId)) {
      registrar.dropCardHotkey(id);
      return;
    }
    actions.paste({std::nullopt, *cardId, false, 100});
  }
}

}  // namespace velmora::host
