/*
 * Keeps the primary window's notification-area icon registered with the shell. Both add and
 * onTaskbarCreated go through addToShell, which builds the full entry, drops any leftover one,
 * adds it and switches it to version-4 callbacks. remove deletes the entry. wanted_ holds the
 * caller's wish and added_ holds what the shell last accepted, so a taskbar restart brings back
 * only an icon that is still wanted.
 */
#include "primary/tray_icon.h"

#include <shellapi.h>

#include <cwchar>
#include <iterator>

namespace velmora::host {
namespace {

// Every call names the icon by the same window and uID 0, so the delete, add and set-version calls
// all address one entry.
NOTIFYICONDATAW iconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = 0;
  return data;
}

}  // namespace

bool TrayIcon::addToShell() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  NOTIFYICONDATAW data = iconData(window_);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  const wchar_t* tip = nullptr;
  // With a buffer size of 0, LoadStringW stores a read-only pointer to the resource text in tip
  // and returns its length; the text is not null-terminated, so it is copied by length below.
  const int length = LoadStringW(instance, kTipString, reinterpret_cast<LPWSTR>(&tip), 0);
  if (length > 0 && tip != nullptr) {
    // Leaves room for the terminator: szTip holds 128 units, so a 200-unit tip keeps its first
    // 127.
    const size_t units = static_cast<size_t>(length) < std::size(data.szTip) - 1
                             ? static_cast<size_t>(length)
                             : std::size(data.szTip) - 1;
    wmemcpy(data.szTip, tip, units);
    data.szTip[units] = L'\0';
  }
  // A re-add after a taskbar restart must not fail on a stale entry of the old shell.
  Shell_NotifyIconW(NIM_DELETE, &data);
  Shell_NotifyIconW(NIM_ADD, &data);
  data.uVersion = NOTIFYICON_VERSION_4;
  added_ = Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
  // The loaded icon handle is released on every path, whether or not the shell accepted the entry.
  if (data.hIcon != nullptr) DestroyIcon(data.hIcon);
  return added_;
}

bool TrayIcon::add() {
  wanted_ = true;
  // Already shown, so a repeated add makes no shell call.
  if (added_) return true;
  return addToShell();
}

void TrayIcon::remove() {
  wanted_ = false;
  if (!added_) return;
  NOTIFYICONDATAW data = iconData(window_);
  // If the delete fails, added_ stays true, so a later remove tries again.
  if (Shell_NotifyIconW(NIM_DELETE, &data)) added_ = false;
}

// An icon the caller removed stays away after a taskbar restart.
void TrayIcon::onTaskbarCreated() {
  if (!wanted_) return;
  added_ = false;  // the new shell knows nothing of the old icon
  addToShell();
}

}  // namespace velmora::host
