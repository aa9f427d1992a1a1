#pragma once

#include <windows.h>

namespace velmora::host {

// What the foreground hook needs of the primary window: the place where the last foreground
// window of another program (the paste target) is kept.
class ForegroundTarget {
 public:
  virtual void setLastForeground(HWND window) = 0;

 protected:
  ~ForegroundTarget() = default;
};

// The process-wide primary window the hook reports to; null before it exists and after
// shut-down began.
void publishPrimaryWindow(ForegroundTarget* window);
ForegroundTarget* publishedPrimaryWindow();

// The foreground-change callback: every new foreground window except the taskbar becomes the
// primary window's last foreground window.
void CALLBACK onForegroundChanged(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                  LONG child, DWORD thread, DWORD time);

// Out of context, so the callback arrives through this thread's message loop; events of the
// host's own windows are skipped by the system.
HWINEVENTHOOK installForegroundHook();
void removeForegroundHook(HWINEVENTHOOK hook);

}  // namespace velmora::host
