#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text conversions shared by the host. Every function allocates its result. Text that is not well
// formed (a lone surrogate, an ill-formed UTF-8 sequence) keeps everything else, with U+FFFD in
// place of each bad part: a copied text, a path or a title is never lost over one bad unit.
namespace velmora::host {

// UTF-16 up to the first NUL (or the end of the view) to UTF-8.
std::string utf16ToUtf8(std::u16string_view text);
// The same, but nothing when the text holds a lone surrogate (the command line's arguments).
std::optional<std::string> strictUtf16ToUtf8(std::u16string_view text);
// UTF-8 up to the first NUL (or the end of the view) to UTF-16.
std::u16string utf8ToUtf16String(std::string_view text);

// Clipboard text: a NUL-terminated UTF-16 text inside a buffer of byteSize bytes. Conversion stops
// at the first NUL or at the end of the buffer, whichever comes first.
std::string clipboardTextToUtf8(const char16_t* text, size_t byteSize);

// Bytes as upper-case hexadecimal text, two digits per byte.
std::string bytesToHex(const uint8_t* bytes, size_t size);

#ifdef _WIN32
// wchar_t is UTF-16 on Windows: the forms the Win32 code calls.
std::string utf16ToUtf8(const wchar_t* text);
std::optional<std::string> strictUtf16ToUtf8(const wchar_t* text);
std::string utf16ToUtf8(std::wstring_view text);
std::wstring utf8ToUtf16(std::string_view text);
// The same, but nothing when the text is not well-formed UTF-8 (what goes into the settings file,
// where a replaced character would silently change a stored value).
std::optional<std::wstring> strictUtf8ToUtf16(std::string_view text);
std::string clipboardTextToUtf8(const wchar_t* text, size_t byteSize);
#endif

}  // namespace velmora::host
