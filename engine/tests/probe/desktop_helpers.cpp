#include "desktop_helpers.h"

#include <chrono>

#include "clipboard_text.h"
#include "probe_fixture.h"

namespace velmora::probe {

OtherProgram::OtherProgram() {
  window_ = CreateWindowExW(0, L"STATIC", L"other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window_);
  pumpUntil([&] { return GetForegroundWindow() == window_; }, std::chrono::seconds(5));
}

OtherProgram::~OtherProgram() {
  DestroyWindow(window_);
}

bool OtherProgram::copy(const std::wstring& text) {
  if (!OpenClipboard(window_)) return false;
  const bool placed = placeClipboardText(text);
  CloseClipboard();
  return placed;
}

RECT shownArea(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  // A count of 2 maps both corners of the RECT, left-top and right-bottom, from client to screen
  // coordinates.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  RECT region{}, frame{};
  GetWindowRect(window, &frame);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, shape) != ERROR && GetRgnBox(shape, &region) != ERROR) {
    // The region box is relative to the window's top-left corner, not to its client area, so it is
    // shifted by the frame before the two are intersected.
    OffsetRect(&region, frame.left, frame.top);
    IntersectRect(&area, &area, &region);
  }
  DeleteObject(shape);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&area, &area, &screen);
  return area;
}

void pressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  // The keys are released in reverse order, so {VK_CONTROL, 'V'} sends Ctrl down, V down, V up,
  // Ctrl up.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace velmora::probe
