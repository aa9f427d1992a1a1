#pragma once

#include <windows.h>

namespace velmora::host {

// The primary window's notification-area icon. Whether the icon is wanted is kept apart from
// whether the shell has it: an add that failed (shell not ready yet) is tried again when the
// taskbar announces itself, and asking for the state the icon already has changes nothing.
class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;
  static constexpr int kIconResource = 102;
  static constexpr UINT kTipString = 200;

  explicit TrayIcon(HWND window) : window_(window) {}
  ~TrayIcon() { remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Wants the icon and adds it unless the shell already has it; answers whether it is shown.
  bool add();
  // No longer wants the icon and deletes it when shown.
  void remove();
  // The taskbar (re)started: a wanted icon is added again.
  void onTaskbarCreated();

  bool wanted() const { return wanted_; }
  bool added() const { return added_; }

 private:
  bool addToShell();

  HWND window_;
  bool wanted_ = false;
  bool added_ = false;
};

}  // namespace velmora::host
