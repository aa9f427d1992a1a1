// Which window a paste goes to: the top-level window of another program the user was working in.
#pragma once

#include <windows.h>

namespace velmora::host {

// The top-level window of `window` when it is an open window of another process and not the
// taskbar; null otherwise (this program's own windows are never a paste target).
HWND otherProgramWindow(HWND window);

}  // namespace velmora::host
