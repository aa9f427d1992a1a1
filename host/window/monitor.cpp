/*
 * Helpers for placing windows on monitors and for scaling pixel sizes by a DPI factor.
 */
#include "window/monitor.h"

namespace velmora::host {

MonitorArea monitorRect(HWND window, POINT point, bool workArea) {
  MonitorArea area;
  area.monitor = window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                   : MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // If the info cannot be read, rect stays all zero.
  if (area.monitor != nullptr && GetMonitorInfoW(area.monitor, &info)) {
    area.rect = workArea ? info.rcWork : info.rcMonitor;
  }
  return area;
}

// e.g. 15 at factor 1.5 gives 22.
int scaleByDpi(int value, double factor) {
  return static_cast<int>(static_cast<double>(value) * factor);
}

}  // namespace velmora::host
