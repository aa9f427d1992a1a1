/*
 * Drives HwndUpdateWindow against a real message-only window on the test thread. The update timer
 * must arrive as WM_TIMER with id 1, the event and tray callbacks must run, restartAfterQuit must
 * mark a relaunch as pending, and quit must end a GetMessageW loop on this thread.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "hwnd_update_window.h"

namespace velmora::host {
namespace {

TEST(HwndUpdateWindowTest, TimerOneAndTheQuitMessageReachTheLoop) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> events;
  bool trayRemoved = false;
  HwndUpdateWindow adapter(
      window, [&](const std::string& e) { events.push_back(e); }, [&] { trayRemoved = true; });
  EXPECT_TRUE(adapter.hasNativeWindow());

  adapter.setUpdateTimer(10);
  MSG message;
  bool timerOne = false;
  const DWORD until = GetTickCount() + 10000;
  while (!timerOne && GetTickCount() < until) {
    // Pumps for up to 10 s; when the queue is empty, MsgWaitForMultipleObjects sleeps at most 20
    // ms or until input arrives.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      continue;
    }
    timerOne = message.message == WM_TIMER && message.hwnd == window && message.wParam == 1;
  }
  EXPECT_TRUE(timerOne);
  adapter.killUpdateTimer();

  adapter.sendWindowEvent("waitRestart");
  adapter.removeTrayIcon();
  EXPECT_EQ(events, std::vector<std::string>{"waitRestart"});
  EXPECT_TRUE(trayRemoved);

  EXPECT_FALSE(adapter.relaunchPending());
  adapter.restartAfterQuit();
  EXPECT_TRUE(adapter.relaunchPending());
  adapter.quit();
  int result = 1;
  while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0) DispatchMessageW(&message);
  EXPECT_EQ(result, 0);  // the loop ended on WM_QUIT
  DestroyWindow(window);
}

}  // namespace
}  // namespace velmora::host
