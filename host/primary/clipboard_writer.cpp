/*
 * Copies one card's stored content to the clipboard as UTF-16 text, owned by the given window, and
 * reports whether the clipboard took it.
 */
#include "primary/clipboard_writer.h"

#include <cstring>
#include <optional>

#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host {

bool writeCardToClipboard(uint64_t database, const std::string&, const std::string& cardId, bool,
                          HWND owner) {
  std::optional<std::string> content;
  // content_bytes sets the length, so the content need not end in a terminator. A missing card or
  // missing content leaves content empty and returns false.
  card_by_id(database, cardId.c_str(), nullptr, &content,
             [](const CardRecord* record, void* context) {
               if (record != nullptr && record->content != nullptr) {
                 *static_cast<std::optional<std::string>*>(context) =
                     std::string(record->content, record->content_bytes);
               }
             });
  if (!content) return false;
  const std::wstring text = utf8ToUtf16(*content);
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool written = false;
  // The size includes the terminating null that c_str() provides.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      written = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    // Once SetClipboardData succeeds the clipboard owns memory, so it is freed here only on
    // failure.
    if (!written) GlobalFree(memory);
  }
  CloseClipboard();
  return written;
}

}  // namespace velmora::host
