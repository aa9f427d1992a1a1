// Stand-ins for the rest of the desktop in tests: another program that copies, and key presses.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velmora::probe {

// A visible window of another program, brought to the front; it puts text on the clipboard.
class OtherProgram {
 public:
  OtherProgram();
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  // Answers whether the text is on the clipboard.
  bool copy(const std::wstring& text);
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// What the window shows on the screen (screen coordinates): its client area, cut to its window
// region when it has one (the panel shows only a strip of itself) and to the screen.
RECT shownArea(HWND window);

// Presses the keys in order and lets them go in reverse, as one SendInput.
void pressKeys(const std::vector<WORD>& keys);

}  // namespace velmora::probe
