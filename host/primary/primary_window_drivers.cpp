// The primary window's part in sync and update: it makes the drivers once its native window
// exists and routes timers, the "sync" section and the drivers' methods to them.
#include "primary/primary_drivers.h"
#include "primary/primary_window.h"

namespace velmora::host {

void PrimaryWindow::installDrivers(HWND window) {
  PrimaryDriverHooks hooks;
  hooks.windowEvent = [this](const std::string& event) { sendWindowEvent(event); };
  hooks.pasteboardNotice = [this](const std::string& notice) { sendPasteboardEvent(notice); };
  hooks.removeTrayIcon = [this] {
    if (tray_) tray_->remove();
  };
  drivers_ = std::make_unique<PrimaryDrivers>(window, config_, std::move(hooks));
  // Tests may put their own drivers in place.
  if (!hooks_.applySync) {
    hooks_.applySync = [this](const SettingsSection& section, bool startNow) {
      drivers_->applySync(section, startNow);
    };
  }
  if (!hooks_.updateCheck) hooks_.updateCheck = [this] { drivers_->onUpdateTimer(); };
  if (!hooks_.driverMethod) {
    hooks_.driverMethod = [this](const codec::MethodCall& call,
                                 std::unique_ptr<channel::MethodResult>& result) {
      return drivers_->handleMethodCall(call, result);
    };
  }
}

}  // namespace velmora::host
