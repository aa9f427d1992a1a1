/*
 * Narrows a window down to a paste target: its top-level root, unless it is gone, belongs to this
 * process or is the taskbar.
 */
#include "primary/paste_target.h"

#include <cwchar>

namespace velmora::host {

HWND otherProgramWindow(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  // A child control resolves to its root, so the paste goes to the other program's top-level
  // window.
  const HWND root = GetAncestor(window, GA_ROOT);
  if (root != nullptr) window = root;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == 0 || process == GetCurrentProcessId()) return nullptr;
  wchar_t className[32] = {};
  const int length = GetClassNameW(window, className, 32);
  if (length > 0 && std::wcscmp(className, L"Shell_TrayWnd") == 0) return nullptr;
  return window;
}

}  // namespace velmora::host
