// UpdateWindow for a native window: timer 1 and the quit message on the given window, the
// window event and the tray icon through the primary window's own operations, and the restart as
// a registration plus a relaunch that the entry routine performs after its tear-down:
//
//   HwndUpdateWindow updateWindow(hwnd, [&](auto& e) { sendWindowEvent(e); },
//                                 [&] { removeTrayIcon(); });
//   ... message loop, tear-down ...
//   if (updateWindow.relaunchPending()) relaunchCurrentProgram();
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "update_host.h"

namespace velmora::host {

class HwndUpdateWindow final : public UpdateWindow {
 public:
  static constexpr UINT_PTR kTimerId = 1;

  HwndUpdateWindow(HWND window, std::function<void(const std::string&)> sendEvent,
                   std::function<void()> removeTray)
      : window_(window), sendEvent_(std::move(sendEvent)), removeTray_(std::move(removeTray)) {}

  bool hasNativeWindow() const override { return window_ != nullptr && IsWindow(window_); }
  void sendWindowEvent(const std::string& event) override {
    if (sendEvent_) sendEvent_(event);
  }
  void setUpdateTimer(unsigned milliseconds) override;
  void killUpdateTimer() override;
  void removeTrayIcon() override {
    if (removeTray_) removeTray_();
  }
  // The quit message, posted to the window's thread: its message loop ends.
  void quit() override;
  void restartAfterQuit() override;

  bool relaunchPending() const { return relaunchPending_; }

 private:
  HWND window_;
  std::function<void(const std::string&)> sendEvent_;
  std::function<void()> removeTray_;
  bool relaunchPending_ = false;
};

}  // namespace velmora::host
