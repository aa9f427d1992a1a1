#pragma once

#include <windows.h>

#include <functional>

namespace velmora::host {

// The first-run guide's place holder until the guide page has a window of its own: a plain
// top-level window; its destruction by the user ends the first run.
class StandInGuideWindow {
 public:
  // `onDestroyed` runs once when the window goes away by itself (not when this object is deleted,
  // which is a shut-down); the owner may delete this object from inside it.
  explicit StandInGuideWindow(std::function<void()> onDestroyed);
  ~StandInGuideWindow();
  StandInGuideWindow(const StandInGuideWindow&) = delete;
  StandInGuideWindow& operator=(const StandInGuideWindow&) = delete;

  bool create();
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onDestroyed_;
  bool shuttingDown_ = false;
  HWND window_ = nullptr;
};

inline constexpr wchar_t kStandInGuideClass[] = L"VELMORA_GUIDE_STAND_IN";

}  // namespace velmora::host
