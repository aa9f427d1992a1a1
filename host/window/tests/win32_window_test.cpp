// Win32Window: class registration, destruction, deferred deletion, hide, zoom; monitor helpers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "window/monitor.h"
#include "window/win32_window.h"

namespace velmora::host {
namespace {

// Dispatches every queued message for the thread without waiting, so nothing posted during a test
// is left over.
void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Asks the system rather than Win32Window's own flag, so the tests can check that both agree.
bool classExists() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kClassName, &wc) != FALSE;
}

// A minimal concrete window: it counts onNcDestroy calls, lets a test hook onNcDestroy and the
// destructor, and answers beforeHide with stayVisible.
class PlainWindow : public Win32Window {
 public:
  // onDelete runs from the destructor, so a test can tell when release really deleted the object.
  ~PlainWindow() override {
    if (onDelete) onDelete();
  }
  int ncDestroys = 0;
  bool stayVisible = false;
  std::function<void()> onNc;
  std::function<void()> onDelete;

 protected:
  HWND createWindowHandle(const wchar_t* className, const std::wstring& title) override {
    return CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 50, 50, 300, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), this);
  }
  void onNcDestroy() override {
    ++ncDestroys;
    if (onNc) onNc();
  }
  bool beforeHide() override { return stayVisible; }
};

TEST(Win32WindowTest, ClassIsRegisteredOnceAndUnregisteredWithTheLastWindow) {
  // The count is class-wide, so this expects every window object from earlier tests to be gone.
  ASSERT_EQ(Win32Window::activeWindowCount(), 0);
  auto* first = new PlainWindow;
  auto* second = new PlainWindow;
  ASSERT_TRUE(first->create(L"first"));
  ASSERT_TRUE(classExists());
  // Both windows sharing this atom shows that the second create did not register the class again.
  const ATOM atom = static_cast<ATOM>(GetClassLongPtrW(first->windowHandle(), GCW_ATOM));
  ASSERT_TRUE(second->create(L"second"));
  EXPECT_EQ(GetClassLongPtrW(second->windowHandle(), GCW_ATOM), atom);  // the same class
  EXPECT_EQ(Win32Window::activeWindowCount(), 2);

  // One object is still alive after this release, so the class stays registered both by the flag
  // and in the system.
  first->destroy();
  Win32Window::release(first);
  EXPECT_TRUE(Win32Window::classRegistered());
  EXPECT_TRUE(classExists());

  // The last release drops the count to 0, and its destructor unregisters the class.
  second->destroy();
  Win32Window::release(second);
  EXPECT_EQ(Win32Window::activeWindowCount(), 0);
  EXPECT_FALSE(Win32Window::classRegistered());
  EXPECT_FALSE(classExists());
}

TEST(Win32WindowTest, OnNcDestroyRunsOnceWhicheverWayTheWindowGoes) {
  PlainWindow byDestroy;
  ASSERT_TRUE(byDestroy.create(L"a"));
  byDestroy.destroy();
  EXPECT_EQ(byDestroy.ncDestroys, 1);
  EXPECT_EQ(byDestroy.windowHandle(), nullptr);

  PlainWindow byClose;
  ASSERT_TRUE(byClose.create(L"b"));
  const HWND native = byClose.windowHandle();
  // With no onClose override, a close destroys the window inside SendMessageW, so the native
  // window is gone when the call returns.
  SendMessageW(native, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(native));
  EXPECT_EQ(byClose.ncDestroys, 1);
  // destroy returns early because WM_DESTROY already cleared the handle.
  byClose.destroy();  // nothing left to destroy
  EXPECT_EQ(byClose.ncDestroys, 1);

  PlainWindow recreated;
  ASSERT_TRUE(recreated.create(L"c"));
  // The second create destroys the first native window, which pays its single owed onNcDestroy.
  ASSERT_TRUE(recreated.create(L"d"));  // the first native window goes first
  EXPECT_EQ(recreated.ncDestroys, 1);
}

TEST(Win32WindowTest, ReleaseFromInsideItsOwnWindowProcedureIsDeferred) {
  auto* window = new PlainWindow;
  ASSERT_TRUE(window->create(L"deferred"));
  bool insideNcDestroy = false;
  bool deletedInside = false;
  int deletions = 0;
  window->onNc = [&] {
    insideNcDestroy = true;
    // release runs inside windowProc with the dispatch depth above zero, so it only marks the
    // object.
    Win32Window::release(window);  // what an owner does when told the window is gone
    insideNcDestroy = false;
  };
  window->onDelete = [&] {
    ++deletions;
    deletedInside = insideNcDestroy;
  };
  SendMessageW(window->windowHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(deletions, 1);
  // The deletion happened after the outermost handler returned, not inside onNc.
  EXPECT_FALSE(deletedInside);
}

TEST(Win32WindowTest, DeletingTheObjectDetachesALiveNativeWindow) {
  auto* window = new PlainWindow;
  ASSERT_TRUE(window->create(L"orphan"));
  const HWND native = window->windowHandle();
  // Deleting the object while its native window is alive zeroes GWLP_USERDATA instead of
  // destroying the window.
  Win32Window::release(window);
  ASSERT_TRUE(IsWindow(native));
  EXPECT_EQ(GetWindowLongPtrW(native, GWLP_USERDATA), 0);
  // Messages now get the default handling; closing destroys the window without the object.
  SendMessageW(native, WM_SIZE, 0, 0);
  SendMessageW(native, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(native));
}

TEST(Win32WindowTest, HideAsksBeforeHideUnlessForced) {
  PlainWindow window;
  ASSERT_TRUE(window.create(L"hide"));
  // Even a forced hide returns false for a window that was never shown.
  EXPECT_FALSE(window.hide(true));  // not visible: nothing happens
  const RECT place{50, 50, 300, 200};
  ASSERT_TRUE(window.show(&place));
  window.stayVisible = true;
  // With stayVisible set, beforeHide vetoes an unforced hide.
  EXPECT_FALSE(window.hide(false));
  EXPECT_TRUE(IsWindowVisible(window.windowHandle()));
  EXPECT_TRUE(window.hide(true));
  EXPECT_FALSE(IsWindowVisible(window.windowHandle()));
}

TEST(Win32WindowTest, ShowWithARectangleTakesWidthAndHeightFromRightAndBottom) {
  PlainWindow window;
  ASSERT_TRUE(window.create(L"show"));
  const RECT target{20, 30, 250, 120};
  EXPECT_TRUE(window.show(&target));
  RECT rect;
  GetWindowRect(window.windowHandle(), &rect);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right - rect.left, 250);
  EXPECT_EQ(rect.bottom - rect.top, 120);
}

TEST(Win32WindowTest, IsZoomedFollowsTheWindowRegion) {
  PlainWindow window;
  ASSERT_TRUE(window.create(L"zoom"));
  EXPECT_TRUE(window.isZoomed());  // no region
  // A region showing only the lower 100 of the window's 200 rows makes the box height differ from
  // the window height.
  SetWindowRgn(window.windowHandle(), CreateRectRgn(0, 100, 300, 200), TRUE);
  EXPECT_FALSE(window.isZoomed());
  // zoom replaces that region with one as large as the window, which counts as zoomed.
  window.zoom();
  EXPECT_TRUE(window.isZoomed());
  pump();
}

TEST(MonitorTest, ScaleByDpiTruncatesTowardZero) {
  struct Case {
    int value;
    double factor;
    int expected;
  };
  // 33 × 1.25 = 41.25 gives 41 and −41.25 gives −41 rather than −42, so the result is truncated,
  // not floored; 7 × 0.99 = 6.93 gives 6, not 7.
  for (const Case& c : {Case{100, 1.5, 150}, Case{33, 1.25, 41}, Case{-33, 1.25, -41},
                        Case{7, 0.99, 6}, Case{0, 2.0, 0}}) {
    EXPECT_EQ(scaleByDpi(c.value, c.factor), c.expected) << c.value << " * " << c.factor;
  }
}

TEST(MonitorTest, MonitorRectOfAWindowOrAPoint) {
  PlainWindow window;
  ASSERT_TRUE(window.create(L"monitor"));
  // When a window is given the point is ignored; the window at (50, 50) and the point (60, 60) are
  // expected to be on the same monitor.
  const MonitorArea byWindow = monitorRect(window.windowHandle(), POINT{}, false);
  const MonitorArea byPoint = monitorRect(nullptr, POINT{60, 60}, false);
  const MonitorArea work = monitorRect(nullptr, POINT{60, 60}, true);
  ASSERT_NE(byWindow.monitor, nullptr);
  EXPECT_EQ(byWindow.monitor, byPoint.monitor);
  // This expects that monitor to be the primary one, whose width SM_CXSCREEN gives.
  EXPECT_EQ(byWindow.rect.right - byWindow.rect.left, GetSystemMetrics(SM_CXSCREEN));
  // The work area, asked for by the final true, lies within the full monitor rectangle.
  EXPECT_GE(work.rect.top, byPoint.rect.top);
  EXPECT_LE(work.rect.bottom, byPoint.rect.bottom);
}

}  // namespace
}  // namespace velmora::host
