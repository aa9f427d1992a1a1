// Another program that copies a text and then stops pumping its messages, as a program busy with a
// long copy does. Arguments: "during" (the clipboard held open while copying), "before" (copied
// and closed, then opened again at once and held) or "closed" (copied and closed, then busy), the
// text, the time in milliseconds, and the name of an event set once it is busy. Exit code 0 when
// it stayed busy for the whole time.
#include <windows.h>

#include <cwchar>
#include <string>

#include "clipboard_text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  const bool during = std::wcscmp(argv[1], L"during") == 0;
  const std::wstring text = argv[2];
  const DWORD hold = static_cast<DWORD>(_wtoi(argv[3]));
  const HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
  const HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", WS_OVERLAPPED, 0, 0, 10,
                                      10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (held == nullptr || window == nullptr || !OpenClipboard(window)) return 1;
  velmora::probe::placeClipboardText(text);
  if (!during) {
    CloseClipboard();
    if (std::wcscmp(argv[1], L"closed") == 0) {
      SetEvent(held);
      Sleep(hold);
      return 0;
    }
    if (!OpenClipboard(window)) return 1;
  }
  SetEvent(held);
  Sleep(hold);
  CloseClipboard();
  return 0;
}
