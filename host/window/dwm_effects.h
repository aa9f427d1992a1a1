#pragma once

#include <windows.h>

namespace velmora::host {

// Turns on the window manager's blur behind the whole window (an empty blur region).
void enableBlurBehind(HWND window);

// A dark title bar when the user's apps theme is dark (AppsUseLightTheme 0); otherwise, or when
// the value cannot be read, nothing changes.
void setTitleBarTheme(HWND window);

}  // namespace velmora::host
