/*
 * A plain top-level window whose procedure finds its object through the window's user data, set
 * from the creation parameter at WM_NCCREATE. When anything but the object's destructor destroys
 * the window, the stored callback runs once. The destructor sets shuttingDown_ before its own
 * DestroyWindow, so that destruction does not fire the callback.
 */
#include "stand_in_guide_window.h"

namespace velmora::host {

StandInGuideWindow::StandInGuideWindow(std::function<void()> onDestroyed)
    : onDestroyed_(std::move(onDestroyed)) {}

StandInGuideWindow::~StandInGuideWindow() {
  shuttingDown_ = true;
  if (window_ != nullptr) DestroyWindow(window_);
}

bool StandInGuideWindow::create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &StandInGuideWindow::windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(101));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kStandInGuideClass;
  // A second registration fails harmlessly: the class is already there.
  RegisterClassExW(&windowClass);
  // Passing `this` as the creation parameter is what WM_NCCREATE stores in the user data.
  window_ = CreateWindowExW(WS_EX_TOPMOST, kStandInGuideClass, L"",
                            WS_OVERLAPPED | WS_SYSMENU | WS_THICKFRAME, CW_USEDEFAULT,
                            CW_USEDEFAULT, 600, 800, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  ShowWindow(window_, SW_SHOWNORMAL);
  return true;
}

LRESULT CALLBACK StandInGuideWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<StandInGuideWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY && self != nullptr) {
    // Clearing the user data and window_ first keeps the destructor from destroying the window a
    // second time.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    // The owner may delete this object from inside the callback: nothing of it is touched after.
    if (!self->shuttingDown_ && self->onDestroyed_) {
      // Moving the callback out leaves onDestroyed_ empty, so it runs at most once, and it keeps
      // the callback alive if the owner deletes this object.
      std::function<void()> done = std::move(self->onDestroyed_);
      done();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace velmora::host
