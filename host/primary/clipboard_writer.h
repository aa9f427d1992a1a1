#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace velmora::host {

// Puts a stored card on the clipboard as text (its content in UTF-16), owned by `owner`.
// Answers false when the card does not exist or the clipboard cannot be opened.
bool writeCardToClipboard(uint64_t database, const std::string& cardsDirectory,
                          const std::string& cardId, bool plainText, HWND owner);

}  // namespace velmora::host
