#pragma once

#include <windows.h>

#include <string>

namespace velmora::host {

// One native top-level window of the class "ENGINE_HOST_WINDOW", its window procedure routed to
// the object. Subclasses refine the virtual operations.
//
// Lifetime: the native window may go away before the object (destroy, or a close). The object is
// deleted by its owner through release(), never with a plain delete from inside its own window
// procedure; deleting an object whose native window still exists detaches that window, which
// then gets the system's default handling only.
class Win32Window {
 public:
  static constexpr wchar_t kClassName[] = L"ENGINE_HOST_WINDOW";
  static constexpr int kIconResource = 101;

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Replaces any native window this object holds.
  virtual bool create(const std::wstring& title);
  // Destroys the native window; onNcDestroy then runs once, from WM_NCDESTROY.
  virtual void destroy();
  // rect: left and top are the position, right and bottom the width and height.
  virtual bool show(const RECT* rect = nullptr);
  virtual bool hide(bool force);
  virtual void zoom();
  virtual bool isZoomed();
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND windowHandle() const { return windowHandle_; }
  HWND childContent() const { return childContent_; }
  bool quitOnClose() const { return quitOnClose_; }
  void setQuitOnClose(bool quit) { quitOnClose_ = quit; }

  // Deletes the object now, or, when called while one of its messages is being handled, right
  // after its window procedure returns.
  static void release(Win32Window* window);

  // Class-wide state: live window objects and whether the native class is registered.
  static int activeWindowCount() { return activeWindowCount_; }
  static bool classRegistered() { return classRegistered_; }

 protected:
  // Each concrete class creates its native window of the given class, passing `this` as the
  // creation parameter.
  virtual HWND createWindowHandle(const wchar_t* className, const std::wstring& title) = 0;
  virtual void onNcDestroy() {}
  // True: the close is taken care of; false: the window is destroyed at once.
  virtual bool onClose() { return false; }
  virtual void afterShow() {}
  // True: stay visible.
  virtual bool beforeHide() { return false; }
  virtual void updateTheme(HWND window);

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool quitOnClose_ = false;
  HWND windowHandle_ = nullptr;
  HWND childContent_ = nullptr;

 private:
  static inline int activeWindowCount_ = 0;
  static inline bool classRegistered_ = false;

  // Messages of this object being handled right now, and a release that waits for them.
  int dispatchDepth_ = 0;
  bool releasePending_ = false;
  // The native window created last still owes its onNcDestroy.
  bool ncDestroyOwed_ = false;
};

// For owners that keep window objects in smart pointers.
struct Win32WindowRelease {
  void operator()(Win32Window* window) const { Win32Window::release(window); }
};

}  // namespace velmora::host
