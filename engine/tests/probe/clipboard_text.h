// Putting a text on the clipboard the way other programs do, for the desktop tests and the small
// helper programs they start (header-only, so a helper program needs no test library).
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace velmora::probe {

// Replaces the contents of a clipboard the caller has open with `text` as CF_UNICODETEXT.
inline bool placeClipboardText(const std::wstring& text) {
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  if (SetClipboardData(CF_UNICODETEXT, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

}  // namespace velmora::probe
