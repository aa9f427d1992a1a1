#include "secondary/secondary_window.h"

#include "secondary/secondary_route.h"
#include "velmora/engine/engine.h"
#include "window/monitor.h"

namespace velmora::host {

SecondaryWindow::SecondaryWindow(const HostConfig& config, std::string route,
                                 std::function<void()> onDestroyed, ForwardSettings forwardSettings,
                                 ForwardCall forwardCall)
    : EngineWindow(config, {entryArgumentFor(route)}),
      route_(std::move(route)),
      onDestroyed_(std::move(onDestroyed)),
      forwardSettings_(std::move(forwardSettings)),
      forwardCall_(std::move(forwardCall)) {}

void SecondaryWindow::setRoute(const std::string& route) {
  if (route == route_) return;
  route_ = route;
  sendWindowEvent("pathChanged:" + route_);
}

HWND SecondaryWindow::createWindowHandle(const wchar_t* className, const std::wstring& title) {
  const MonitorArea area = monitorRect(GetForegroundWindow(), POINT{0, 0}, true);
  const unsigned dpi = VelmoraGetDpiForMonitor(area.monitor);
  const RECT place = secondaryPlacement(size_.right - size_.left, size_.bottom - size_.top,
                                        centred_, area.rect, dpi);
  // An overlapped window: the system gives it its caption.
  return CreateWindowExW(WS_EX_TOPMOST, className, title.c_str(),
                         WS_OVERLAPPED | WS_SYSMENU | WS_THICKFRAME, place.left, place.top,
                         place.right, place.bottom, nullptr, nullptr, GetModuleHandleW(nullptr),
                         this);
}

void SecondaryWindow::layout() {
  if (windowHandle_ == nullptr) return;
  RECT rect{};
  GetWindowRect(windowHandle_, &rect);
  const MonitorArea area = monitorRect(nullptr, POINT{rect.left, rect.top}, false);
  const unsigned dpi = VelmoraGetDpiForMonitor(area.monitor);
  // Right after a move to a monitor of another DPI the size is not final yet.
  if (lastDpi_ == 0 || lastDpi_ == dpi) {
    // The view fills the client area: the outer size would put part of it under the frame.
    EngineWindow::layout();
  }
  lastDpi_ = dpi;
}

bool SecondaryWindow::hide(bool force) {
  if (!force) return EngineWindow::hide(false);
  if (windowHandle_ != nullptr) PostMessageW(windowHandle_, WM_CLOSE, 0, 0);
  return true;
}

void SecondaryWindow::onNcDestroy() {
  if (!onDestroyed_) return;
  // The callable may release this object: it is moved out first and nothing is touched after.
  std::function<void()> done = std::move(onDestroyed_);
  done();
}

void SecondaryWindow::handleMethodCall(const codec::MethodCall& call,
                                       std::unique_ptr<channel::MethodResult> result) {
  if (forwardCall_) {
    forwardCall_(call, std::move(result));
    return;
  }
  result->error("UNAVAILABLE", call.method);
}

void SecondaryWindow::applySystem(const SettingsSection& values) {
  if (forwardSettings_) forwardSettings_(values, "system");
}

void SecondaryWindow::applyHotkey(const SettingsSection& values) {
  if (forwardSettings_) forwardSettings_(values, "hotkey");
}

void SecondaryWindow::applySync(const SettingsSection& values, bool) {
  if (forwardSettings_) forwardSettings_(values, "sync");
}

}  // namespace velmora::host
