/*
 * Looks each shared format up by name through RegisterClipboardFormatW, which returns zero when
 * registration fails.
 */
#include "clipboard/clipboard_ids.h"

#include <windows.h>

namespace velmora::host::clipboard {

unsigned htmlFormatId() {
  return RegisterClipboardFormatW(L"HTML Format");
}

unsigned fileNameFormatId() {
  return RegisterClipboardFormatW(L"FileNameW");
}

}  // namespace velmora::host::clipboard
