#pragma once

#include <windows.h>

namespace velmora::host {

struct MonitorArea {
  HMONITOR monitor = nullptr;
  RECT rect{};
};

// The monitor nearest to `window`, or to `point` when no window is given, with its full
// rectangle, or its work area when `workArea` is true.
MonitorArea monitorRect(HWND window, POINT point, bool workArea);

// value * factor, truncated toward zero.
int scaleByDpi(int value, double factor);

}  // namespace velmora::host
