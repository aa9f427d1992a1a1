/*
 * Implements the base native window. create registers the shared window class once and has the
 * subclass create a window whose creation parameter is the object. windowProc binds that object at
 * WM_NCCREATE and routes each later message to handleMessage. A class-wide count of live objects
 * lets the last destructor unregister the class. A release made while any message of the object is
 * being handled only marks it, and windowProc deletes the object once the outermost dispatch
 * returns.
 */
#include "win32_window.h"

#include "velmora/engine/trace.h"
#include "window/dwm_effects.h"

namespace velmora::host {
namespace {

HINSTANCE executableInstance() {
  return GetModuleHandleW(nullptr);
}

// Lets the system scale the title bar and frame with the monitor DPI; it is called while
// WM_NCCREATE is handled, and does nothing when the function cannot be found.
void enableNonClientDpiScaling(HWND window) {
  // Exists from Windows 10 1607 on; looked up so the host still starts on older systems.
  using Fn = BOOL(WINAPI*)(HWND);
  if (HMODULE user32 = GetModuleHandleW(L"User32.dll")) {
    if (auto fn = reinterpret_cast<Fn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
      fn(window);
    }
  }
}

}  // namespace

// The count is of objects, not native windows: it rises here before any create, and only the
// destructor lowers it.
Win32Window::Win32Window() {
  ++activeWindowCount_;
}

Win32Window::~Win32Window() {
  // A native window that is still alive is detached: with GWLP_USERDATA zeroed, windowProc passes
  // its later messages to DefWindowProcW instead of to this freed object.
  if (windowHandle_ != nullptr && IsWindow(windowHandle_)) {
    KillTimer(windowHandle_, 1);
    SetWindowLongPtrW(windowHandle_, GWLP_USERDATA, 0);
  }
  windowHandle_ = nullptr;
  // The last object to go unregisters the class, so the next create registers it again.
  if (--activeWindowCount_ == 0 && classRegistered_) {
    UnregisterClassW(kClassName, executableInstance());
    classRegistered_ = false;
  }
}

void Win32Window::release(Win32Window* window) {
  if (window == nullptr) return;
  // dispatchDepth_ is above zero while windowProc is inside handleMessage for this object;
  // deleting now would leave windowProc working on freed memory, so windowProc does the delete
  // later.
  if (window->dispatchDepth_ > 0) {
    window->releasePending_ = true;
    return;
  }
  delete window;
}

bool Win32Window::create(const std::wstring& title) {
  // Any earlier native window is destroyed first, so its owed onNcDestroy runs before the new
  // window is bound.
  destroy();
  if (!classRegistered_) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::windowProc;
    windowClass.hInstance = executableInstance();
    windowClass.hIcon = LoadIconW(executableInstance(), MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    // A failure shows as a failed creation below.
    RegisterClassExW(&windowClass);
    classRegistered_ = true;
  }
  // windowHandle_ is set by windowProc during WM_NCCREATE, inside this call, not from the value
  // returned here.
  const HWND window = createWindowHandle(kClassName, title);
  if (window == nullptr) return false;
  updateTheme(window);
  return true;
}

void Win32Window::destroy() {
  if (windowHandle_ == nullptr) return;
  // WM_DESTROY clears windowHandle and WM_NCDESTROY runs onNcDestroy, once. That may end this
  // object, so nothing of it is touched after the call.
  DestroyWindow(windowHandle_);
}

bool Win32Window::show(const RECT* rect) {
  if (windowHandle_ == nullptr) return false;
  BOOL shown;
  if (rect != nullptr) {
    // SetWindowPos takes a width and a height in these slots, so rect {20, 30, 250, 120} puts the
    // window at (20, 30) with a size of 250 by 120.
    shown = SetWindowPos(windowHandle_, nullptr, rect->left, rect->top, rect->right, rect->bottom,
                         SWP_SHOWWINDOW);
  } else {
    ShowWindow(windowHandle_, SW_SHOWNORMAL);
    // ShowWindow reports the previous visibility, so the new state is read back instead.
    shown = IsWindowVisible(windowHandle_);
  }
  trace::mark("host: window shown and placed");
  SetForegroundWindow(windowHandle_);
  if (childContent_ != nullptr) SetFocus(childContent_);
  afterShow();
  trace::mark("host: the UI told of the show");
  return shown != FALSE;
}

bool Win32Window::hide(bool force) {
  // A window that is missing or not visible reports false without beforeHide being asked.
  if (windowHandle_ == nullptr || !IsWindowVisible(windowHandle_)) return false;
  if (!force && beforeHide()) return false;
  return ShowWindow(windowHandle_, SW_HIDE) != FALSE;
}

// Sets a region as large as the current window rectangle, which isZoomed then reads as zoomed; the
// child content is first resized to the same size.
void Win32Window::zoom() {
  if (windowHandle_ == nullptr) return;
  RECT rect;
  GetWindowRect(windowHandle_, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (childContent_ != nullptr) MoveWindow(childContent_, 0, 0, width, height, FALSE);
  // The system owns the region once it is set.
  SetWindowRgn(windowHandle_, CreateRectRgn(0, 0, width, height), TRUE);
}

// Only heights are compared: for a window 200 high with region (0, 100, 300, 200) the box is 100
// high, so the result is false.
bool Win32Window::isZoomed() {
  if (windowHandle_ == nullptr) return true;
  RECT rect;
  GetWindowRect(windowHandle_, &rect);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(windowHandle_, region);
  RECT box{};
  if (kind != ERROR) GetRgnBox(region, &box);
  DeleteObject(region);
  if (kind == ERROR) return true;  // no region: the whole window shows
  return box.bottom - box.top == rect.bottom - rect.top;
}

void Win32Window::updateTheme(HWND window) {
  setTitleBarTheme(window);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // Clearing the handle here, before WM_NCDESTROY, turns destroy, show, hide and zoom into
      // no-ops for the rest of the teardown and after it.
      windowHandle_ = nullptr;
      childContent_ = nullptr;
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      // When onClose returns false the window is destroyed, and WM_DESTROY and WM_NCDESTROY run
      // inside this call.
      if (!onClose()) DestroyWindow(window);
      return 0;
    case WM_NCDESTROY:
      windowHandle_ = nullptr;
      // ncDestroyOwed_ is set only when WM_NCCREATE binds this object, so onNcDestroy runs once
      // for each native window, whichever way it is destroyed.
      if (ncDestroyOwed_) {
        ncDestroyOwed_ = false;
        onNcDestroy();
      }
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      updateTheme(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the creation parameter; binding the object here
  // routes WM_CREATE and every later message to it.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    if (self != nullptr) {
      self->windowHandle_ = window;
      self->ncDestroyOwed_ = true;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);

  ++self->dispatchDepth_;
  const LRESULT result = self->handleMessage(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Nothing of this native window reaches the object any more.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
  // Only the outermost dispatch deletes. WM_DESTROY and WM_NCDESTROY, sent from inside a WM_CLOSE,
  // keep the depth above zero until the outer call unwinds; the result was saved first, so the
  // object is not read after the delete.
  if (--self->dispatchDepth_ == 0 && self->releasePending_) delete self;
  return result;
}

}  // namespace velmora::host
