// The everyday journey with the real velmora.exe and its shipped UI program: texts copied in
// Wine's notepad become cards; the open-close hotkey pressed in notepad shows the panel, and a
// double click on the newest tile, or Enter (Shift+Enter for plain text) on it, types that card
// into notepad. The panel records where it was called from, so a window that was in front earlier
// never gets the paste, and a closed one is never used.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "probe_fixture.h"
#include "running_velmora.h"
#include "velmora/common.h"
#include "view_capture.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::pumpUntil;

constexpr UINT kActivation = WM_APP + 2;
constexpr WPARAM kTrayExit = 410;

// A portable copy of the installed program with the shipped pages, past its first run, with the
// open-close hotkey set.
struct Installation {
  test::VelmoraCopy copy{test::CopyOptions{.ui = test::Ui::kShipped}};
  std::string exe = copy.exe();

  Installation() { copy.writeSettings("[hotkey]\r\nopen_close=Control/17, Alt/18, O/79\r\n"); }
  size_t cards() const {
    size_t count = 0;
    const uint64_t db = open_database(copy.database().c_str());
    if (db == 0) return 0;
    list_card(db, nullptr, 0, 0, &count, [](const CardRecord*, uint32_t n, uint32_t, void* c) {
      *static_cast<size_t*>(c) = n;
    });
    close_database(db);
    return count;
  }
};

// The edit control of a window, read and written across processes by message.
std::wstring textOf(HWND edit) {
  wchar_t buffer[512] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 2000,
                      &ignored);
  return buffer;
}

bool bringToFront(HWND window) {
  return pumpUntil(
      [&] {
        SetForegroundWindow(window);
        return GetForegroundWindow() == window;
      },
      5s);
}

// Wine's notepad, in a process of its own.
class Notepad {
 public:
  Notepad() {
    wchar_t line[] = L"notepad.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_))
      return;
    pumpUntil(
        [&] {
          window_ = FindWindowW(L"Notepad", nullptr);
          if (window_ != nullptr) edit_ = FindWindowExW(window_, nullptr, L"Edit", nullptr);
          return edit_ != nullptr;
        },
        20s);
  }
  ~Notepad() { close(); }
  void close() {
    if (info_.hProcess == nullptr) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    info_ = {};
  }
  HWND window() const { return window_; }
  std::wstring text() const { return textOf(edit_); }
  void setText(const std::wstring& text) const {
    SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Types nothing: the text is set, selected and copied by notepad's own edit control.
  void copy(const std::wstring& text) const {
    setText(text);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, WM_COPY, 0, 0);
  }

 private:
  PROCESS_INFORMATION info_{};
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

// A window of a third program (this test): an edit control of its own, which keeps the focus
// when its window comes back to the front.
class EditWindow {
 public:
  EditWindow() {
    window_ = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE, 60,
                              60, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~EditWindow() { close(); }
  void close() {
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
  }
  HWND window() const { return window_; }
  bool front() const { return bringToFront(window_); }
  std::wstring text() const { return textOf(window_); }

 private:
  HWND window_ = nullptr;
};

std::wstring clipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE handle = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(handle))) {
      text = data;
      GlobalUnlock(handle);
    }
  }
  CloseClipboard();
  return text;
}

// Pixels of dark text on the light theme: the tiles' texts.
int darkPixels(const probe::Screenshot& s) {
  return s.count([](uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  });
}

// The visible strip of the panel on the screen.
RECT stripOf(HWND primary) {
  RECT frame{}, region{};
  GetWindowRect(primary, &frame);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(primary, shape) != ERROR && GetRgnBox(shape, &region) != ERROR) {
    OffsetRect(&region, frame.left, frame.top);
  } else {
    region = frame;
  }
  DeleteObject(shape);
  return region;
}

// Waits until the panel is shown and its cards hold still on the strip (the slide-in is over).
bool panelSettled(HWND primary, const std::string& picture) {
  probe::Screenshot shot, before;
  const bool settled = pumpUntil(
      [&] {
        if (!IsWindowVisible(primary)) return false;
        before = std::exchange(shot, probe::captureScreen(stripOf(primary)));
        // A drawn page: mostly the light background, with the tiles' texts on it.
        const int light = shot.count([](uint32_t p) {
          return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
        });
        return light * 2 > static_cast<int>(shot.pixels.size()) && darkPixels(shot) > 200 &&
               before.pixels == shot.pixels;
      },
      20s);
  probe::savePng(shot, picture);
  return settled;
}

// The newest card is the first tile from the left: below the left end of the leftmost tile
// header (the header is the theme's light blue).
POINT newestTile(HWND primary) {
  const RECT strip = stripOf(primary);
  const probe::Screenshot shot = probe::captureScreen(strip);
  int left = shot.width, bottom = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.at(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (b > 0xD0 && r < 0x90 && g > 0x90 && g < 0xE8) {
        left = std::min(left, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (left == shot.width) left = 120, bottom = shot.height / 3;
  return POINT{strip.left + left + 80, strip.top + bottom + 40};
}

void mouseAt(POINT at, DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>(at.x * 65536.0 / GetSystemMetrics(SM_CXSCREEN) + 1);
  in.mi.dy = static_cast<LONG>(at.y * 65536.0 / GetSystemMetrics(SM_CYSCREEN) + 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

void click(POINT at, int times) {
  mouseAt(at, 0);
  probe::pumpFor(50ms);
  for (int i = 0; i < times; ++i) {
    mouseAt(at, MOUSEEVENTF_LEFTDOWN);
    mouseAt(at, MOUSEEVENTF_LEFTUP);
    probe::pumpFor(60ms);
  }
}

// The open-close hotkey, pressed in the window in front.
bool showPanelWithHotkey(HWND primary, const std::string& picture) {
  probe::pressKeys({VK_CONTROL, VK_MENU, 'O'});
  return panelSettled(primary, picture);
}

TEST(PasteJourneyExeTest, TheNewestTilePastesIntoTheWindowThePanelWasCalledFrom) {
  Installation app;
  test::RunningVelmora process(app.exe);
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);

  Notepad notepad;
  ASSERT_NE(notepad.window(), nullptr) << "no notepad";
  ASSERT_TRUE(bringToFront(notepad.window()));
  const std::wstring first = L"first lantern text", second = L"second harbour text";
  notepad.copy(first);
  ASSERT_TRUE(pumpUntil([&] { return app.cards() == 1; }, 10s)) << "the first copy made no card";
  notepad.copy(second);
  ASSERT_TRUE(pumpUntil([&] { return app.cards() == 2; }, 10s)) << "the second copy made no card";
  notepad.setText(L"");

  // Double click on the newest tile.
  ASSERT_TRUE(showPanelWithHotkey(primary, "journey_panel.png")) << "the panel did not show";
  click(newestTile(primary), 2);
  EXPECT_TRUE(pumpUntil([&] { return notepad.text() == second; }, 10s))
      << "notepad holds: " << utf16ToUtf8(notepad.text());
  EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(primary); }, 10s));

  // Enter, then Shift+Enter, on the focused tile.
  for (const auto& keys : {std::vector<WORD>{VK_RETURN}, std::vector<WORD>{VK_SHIFT, VK_RETURN}}) {
    SCOPED_TRACE(keys.size() == 1 ? "Enter" : "Shift+Enter");
    notepad.setText(L"");
    ASSERT_TRUE(bringToFront(notepad.window()));
    ASSERT_TRUE(showPanelWithHotkey(primary, "journey_panel_keys.png"));
    click(newestTile(primary), 1);
    probe::pumpFor(700ms);  // not a double click
    probe::pressKeys(keys);
    EXPECT_TRUE(pumpUntil([&] { return notepad.text() == second; }, 10s))
        << "notepad holds: " << utf16ToUtf8(notepad.text());
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(primary); }, 10s));
  }

  // Another program comes to the front; the panel called from there pastes there, not into
  // notepad, which was in front before.
  notepad.setText(L"");
  EditWindow third;
  ASSERT_TRUE(third.front());
  ASSERT_TRUE(showPanelWithHotkey(primary, "journey_panel_third.png"));
  click(newestTile(primary), 2);
  EXPECT_TRUE(pumpUntil([&] { return third.text() == second; }, 10s))
      << "the third program holds: " << utf16ToUtf8(third.text());
  probe::pumpFor(300ms);
  EXPECT_EQ(notepad.text(), L"");

  // Both windows are gone: the panel shown without one pastes to the clipboard only, and the
  // program goes on.
  ASSERT_TRUE(pumpUntil([&] { return !IsWindowVisible(primary); }, 10s));
  third.close();
  notepad.close();
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  PostMessageW(primary, kActivation, 0, 0);
  ASSERT_TRUE(panelSettled(primary, "journey_panel_alone.png"));
  click(newestTile(primary), 2);
  EXPECT_TRUE(pumpUntil([&] { return clipboardText() == second; }, 10s));
  EXPECT_TRUE(process.running());

  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
}

}  // namespace
}  // namespace velmora::host
