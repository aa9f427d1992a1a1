// The window-channel methods that only the panel answers (also when forwarded from a secondary
// window): they act on the primary window and send their notices on its channels.
#include <chrono>
#include <thread>

#include "core/module_path.h"
#include "primary/primary_window.h"
#include "primary/restart.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

// Reads argument[key] as a string; null when the argument is no map, the key is absent or the
// value is not a string.
const std::string* stringAt(const codec::Value& argument, std::string_view key) {
  const codec::Map* map = argument.get_map();
  if (map == nullptr) return nullptr;
  const codec::Value* value = map->find(key);
  return value != nullptr ? value->get_string() : nullptr;
}

// False unless the key holds a bool that is true; a missing key or any other type counts as false.
bool boolAt(const codec::Value& argument, std::string_view key) {
  const codec::Map* map = argument.get_map();
  const codec::Value* value = map != nullptr ? map->find(key) : nullptr;
  const bool* flag = value != nullptr ? value->get_bool() : nullptr;
  return flag != nullptr && *flag;
}

// Empty when the argument is no map or the key is missing; otherwise whatever as_integer yields
// for the value.
std::optional<int64_t> integerAt(const codec::Value& argument, std::string_view key) {
  const codec::Map* map = argument.get_map();
  const codec::Value* value = map != nullptr ? map->find(key) : nullptr;
  return value != nullptr ? value->as_integer() : std::nullopt;
}

}  // namespace

void PrimaryWindow::handleMethodCall(const codec::MethodCall& call,
                                     std::unique_ptr<channel::MethodResult> result) {
  const std::string& method = call.method;
  const codec::Value& argument = call.argument;
  const uint64_t db = config_.database;
  // Sync and update methods go to the driver hook first; when it returns true the call is fully
  // answered there.
  if (hooks_.driverMethod && hooks_.driverMethod(call, result)) return;

  if (method == "isWindowAutoHideEnabled") {
    result->success(codec::Value(autoHide_));
  } else if (method == "autoHideWindow") {
    // Anything but a bool leaves the setting as it is.
    if (const bool* enable = argument.get_bool()) autoHide_ = *enable;
    result->success();
  } else if (method == "openPreferenceWindow") {
    openPreferenceWindow();
    // The panel hides behind each editing or preferences window it opens; a preview, further down,
    // leaves it shown.
    hide(false);
    result->success();
  } else if (method == "openCardCreateWindow") {
    const std::string* tag = argument.get_string();
    openCreateCardWindow(tag != nullptr ? std::optional<std::string>(*tag) : std::nullopt);
    hide(false);
    result->success();
  } else if (method == "openCardEditWindow") {
    const std::string* card = argument.get_string();
    if (card == nullptr) {
      // An edit window needs a card, so a missing or non-string argument gets an error rather than
      // being ignored.
      result->error("no card id", "");
      return;
    }
    openEditorWindow(*card);
    hide(false);
    result->success();
  } else if (method == "openCardPreviewWindow") {
    if (const std::string* card = argument.get_string()) openPreviewWindow(*card);
    result->success();
  } else if (method == "openCardContextMenu") {
    // The result is handed on, and the menu code answers it.
    openCardContextMenu(argument, std::move(result));
  } else if (method == "notifyDataChanged") {
    if (const std::string* id = stringAt(argument, "id")) {
      const int64_t type = integerAt(argument, "type").value_or(0);
      // The type picks the suffix: 1 gives "id:tag", 2 gives "id:app", and anything else (a
      // missing type counts as 0) gives "id:card". For example, {id:"a", type:2} sends "a:app".
      sendPasteboardEvent(*id + (type == 1 ? ":tag" : type == 2 ? ":app" : ":card"));
    }
    result->success();
  } else if (method == "notifyCardContentChanged") {
    if (const std::string* id = argument.get_string()) sendPasteboardEvent(*id + ":card");
    result->success();
  } else if (method == "notifyDateChanged") {
    const std::string* id = stringAt(argument, "id");
    // Only type 0 is reported. A missing type leaves the optional empty, and an empty optional
    // compares unequal to 0.
    if (id != nullptr && integerAt(argument, "type") == 0) sendPasteboardEvent(*id + ":card");
    result->success();
  } else if (method == "cleanUntagCard") {
    clean_untag_card(db, 0);
    // Removed cards must give their hotkeys back.
    if (hooks_.registerCardHotkeys) hooks_.registerCardHotkeys();
    sendPasteboardEvent("");
    result->success();
  } else if (method == "reloadTag") {
    reloadTag();
    result->success();
  } else if (method == "reloadCardHotkey") {
    const std::string* id = stringAt(argument, "id");
    // With an id, only that card's hotkey reloads; without one, every card hotkey is registered
    // again.
    if (id != nullptr) {
      if (hooks_.reloadCardHotkey) hooks_.reloadCardHotkey(*id);
    } else if (hooks_.registerCardHotkeys) {
      hooks_.registerCardHotkeys();
    }
    result->success();
  } else if (method == "pasteCard") {
    if (const std::string* id = stringAt(argument, "id")) {
      // apply passes a delay of 100, otherwise -1, straight through to PasteBack::pasteCard.
      pasteCardById(*id, boolAt(argument, "plainText"), boolAt(argument, "apply") ? 100 : -1,
                    pasteTarget());
      // With move-after-paste on, update_card is called with every field null, and the UI is then
      // told that the card changed.
      if (moveAfterPaste_) {
        update_card(db, id->c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
        sendPasteboardEvent(*id + ":card");
      }
    }
    result->success();
  } else if (method == "pasteMultipleCard") {
    const codec::Map* map = argument.get_map();
    const codec::Value* ids = map != nullptr ? map->find("ids") : nullptr;
    if (const codec::List* list = ids != nullptr ? ids->get_list() : nullptr) {
      std::vector<std::string> cardIds;
      // Entries that are not strings are skipped, so a mixed list pastes only its string ids, in
      // their order.
      for (const codec::Value& entry : *list) {
        if (const std::string* id = entry.get_string()) cardIds.push_back(*id);
      }
      // Without a PasteBack nothing is pasted, yet the call still answers success.
      if (paste_) paste_->pasteMultipleCard(cardIds, pasteTarget());
    }
    result->success();
  } else if (method == "startSync") {
    // Reads the saved sync settings fresh from disk and asks for an immediate run.
    applySync(readSettingsSection(config_.settingsPath, kSyncSection), true);
    result->success();
  } else if (method == "restartApp") {
    // Closing the editing windows runs a loop of its own, which must not run inside the engine's
    // channel callback: the restart goes through this window's queue.
    result->success();
    // The reply goes out before the message is posted, so the caller is answered even though the
    // restart ends this process.
    if (windowHandle_ != nullptr) PostMessageW(windowHandle_, kRestartMessage, 0, 0);
  } else {
    EngineWindow::handleMethodCall(call, std::move(result));
  }
}

void PrimaryWindow::pasteCardById(const std::string& id, bool plainText, int delayMs, HWND target) {
  // Without a PasteBack (before the native window exists) the paste is dropped silently.
  if (paste_) paste_->pasteCard(id, plainText, target, delayMs);
}

void PrimaryWindow::restartApplication() {
  // The system's restart registration only relaunches a process that ended abnormally, so a new
  // instance is started here; it waits for this one's mutex before it goes on.
  closeEditingWindows();
  relaunchAfterExit();
  PostQuitMessage(0);
}

}  // namespace velmora::host
