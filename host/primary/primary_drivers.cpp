/*
 * Implements the window side of the sync and update drivers. The constructor wires a SyncDriver
 * and an UpdateDriver to this object, which they call back for timers, events, console lines, tray
 * removal and quitting. Window-channel method calls are routed to one driver or the other by name,
 * and update checks and installs answer later through a shared reply. Both timers live on the
 * native window, and tear-down stops the sync run before it kills them.
 */
#include "primary/primary_drivers.h"

#include "core/diagnostics.h"
#include "primary/restart.h"
#include "relaunch.h"

namespace velmora::host {

// Member order matters here: system_ is declared before update_, so *system_ already holds the
// moved-in system when update_ is built from it.
PrimaryDrivers::PrimaryDrivers(HWND window, const HostConfig& config, PrimaryDriverHooks hooks,
                               std::unique_ptr<UpdateSystem> system)
    : window_(window),
      config_(config),
      hooks_(std::move(hooks)),
      system_(std::move(system)),
      sync_(*this, config.database),
      update_(*this, *system_, config.dataDirectory, config.exeFolderWritable, config.database) {}

PrimaryDrivers::~PrimaryDrivers() {
  // The run ends before the database closes; the library reports nothing after stop_sync.
  sync_.shutdown();
  // Killing the timers needs a live window, because the handle may already be destroyed at this
  // point.
  if (window_ != nullptr && IsWindow(window_)) {
    KillTimer(window_, kUpdateTimer);
    KillTimer(window_, kSyncTimer);
  }
}

bool PrimaryDrivers::handleMethodCall(const codec::MethodCall& call,
                                      std::unique_ptr<channel::MethodResult>& result) {
  const std::string& method = call.method;
  if (method == "removeSyncState") {
    sync_.removeSyncState(config_.dataDirectory);
    result->success();
  } else if (method == "syncDataStatus") {
    result->success(codec::Value(static_cast<int32_t>(sync_.lastSyncStatus())));
  } else if (method == "getLastSyncTime") {
    result->success(codec::Value::int64(sync_.lastSyncTime()));
  } else if (method == "checkUpdateStatus") {
    result->success(codec::Value(static_cast<int32_t>(update_.checkUpdateStatus())));
  } else if (method == "checkUpdate" || method == "installUpdate") {
    // The driver keeps the reply until its check or install ends.
    std::shared_ptr<channel::MethodResult> reply(std::move(result));
    // Each answer kind maps onto the channel reply: Value answers with its text, None with an
    // empty success, and Error with its code and its text as message.
    UpdateReply answer = [reply](const UpdateAnswer& a) {
      switch (a.kind) {
        case UpdateAnswer::Kind::Value:
          reply->success(codec::Value(a.text));
          break;
        case UpdateAnswer::Kind::None:
          reply->success();
          break;
        case UpdateAnswer::Kind::Error:
          reply->error(a.errorCode, a.text);
          break;
      }
    };
    if (method == "checkUpdate") {
      update_.checkUpdate(std::move(answer));
    } else {
      update_.installUpdate(std::move(answer));
    }
  } else {
    // This is the only path that leaves result untouched; in the update branch it was moved into
    // the shared reply and is null on return.
    return false;
  }
  return true;
}

bool PrimaryDrivers::hasNativeWindow() const {
  return window_ != nullptr && IsWindow(window_);
}

void PrimaryDrivers::sendWindowEvent(const std::string& event) {
  if (hooks_.windowEvent) hooks_.windowEvent(event);
}

void PrimaryDrivers::sendPasteboardNotice(const std::string& notice) {
  if (hooks_.pasteboardNotice) hooks_.pasteboardNotice(notice);
}

void PrimaryDrivers::armSyncTimer(std::uint32_t milliseconds) {
  // Arming needs an existing window, while killing only needs a non-null handle, since KillTimer
  // on a destroyed window just fails.
  if (hasNativeWindow()) SetTimer(window_, kSyncTimer, milliseconds, nullptr);
}

void PrimaryDrivers::killSyncTimer() {
  if (window_ != nullptr) KillTimer(window_, kSyncTimer);
}

void PrimaryDrivers::console(const std::string& line) {
  // The line is passed as an argument, not as the format string, so any % in it prints literally.
  printDiagnostic("%s", line.c_str());
}

void PrimaryDrivers::setUpdateTimer(unsigned milliseconds) {
  if (hasNativeWindow()) SetTimer(window_, kUpdateTimer, milliseconds, nullptr);
}

void PrimaryDrivers::killUpdateTimer() {
  if (window_ != nullptr) KillTimer(window_, kUpdateTimer);
}

void PrimaryDrivers::removeTrayIcon() {
  if (hooks_.removeTrayIcon) hooks_.removeTrayIcon();
}

void PrimaryDrivers::quit() {
  // Every driver callback arrives on the thread of the message loop.
  PostQuitMessage(0);
}

void PrimaryDrivers::restartAfterQuit() {
  registerForRestart();
  // The new instance waits until this one has ended, so it does not take it for a second one.
  relaunchAfterExit();
}

}  // namespace velmora::host
