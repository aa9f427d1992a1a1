/*
 * Tracks which window of another program was last in the foreground. The system calls
 * onForegroundChanged through an event hook, and it passes the window to the primary window held
 * in a file-level pointer. publishPrimaryWindow must set that pointer before events count and
 * clear it before the object goes away.
 */
#include "foreground_hook.h"

#include <cwchar>

namespace velmora::host {
namespace {

// Process-wide by design: the system calls the hook without a context pointer.
ForegroundTarget* primaryWindow = nullptr;

// Compares the class name of the window's root with the taskbar's class; a longer name is cut to
// the buffer and cannot match.
bool isTaskbar(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  wchar_t className[32] = {};
  const int length = GetClassNameW(root != nullptr ? root : window, className, 32);
  return length > 0 && std::wcscmp(className, L"Shell_TrayWnd") == 0;
}

}  // namespace

void publishPrimaryWindow(ForegroundTarget* window) {
  primaryWindow = window;
}

ForegroundTarget* publishedPrimaryWindow() {
  return primaryWindow;
}

void CALLBACK onForegroundChanged(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  if (primaryWindow == nullptr || window == nullptr || isTaskbar(window)) return;
  primaryWindow->setLastForeground(window);
}

HWINEVENTHOOK installForegroundHook() {
  return SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                         onForegroundChanged, 0, 0,
                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

void removeForegroundHook(HWINEVENTHOOK hook) {
  if (hook != nullptr) UnhookWinEvent(hook);
}

}  // namespace velmora::host
