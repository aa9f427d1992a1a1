#include "hwnd_update_window.h"

#include "relaunch.h"

namespace velmora::host {

void HwndUpdateWindow::setUpdateTimer(unsigned milliseconds) {
  if (window_ != nullptr) SetTimer(window_, kTimerId, milliseconds, nullptr);
}

void HwndUpdateWindow::killUpdateTimer() {
  if (window_ != nullptr) KillTimer(window_, kTimerId);
}

void HwndUpdateWindow::quit() {
  // WM_QUIT is never dispatched to a window: it goes to the window's thread, whose GetMessage
  // loop then ends.
  const DWORD thread = window_ != nullptr ? GetWindowThreadProcessId(window_, nullptr) : 0;
  if (thread == 0 || !PostThreadMessageW(thread, WM_QUIT, 0, 0)) PostQuitMessage(0);
}

void HwndUpdateWindow::restartAfterQuit() {
  registerForRestart();
  relaunchPending_ = true;
}

}  // namespace velmora::host
