#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text rules of capture and paste-back that need no clipboard: format ids worth reading,
// card format strings, application names and the HTML source address.
namespace velmora::host::clipboard {

// A payload longer than this many bytes is kept as a file in the cards directory.
inline constexpr uint32_t kFileThreshold = 102400;

// Formats the walk never reads: the text and bitmap forms that the fallbacks handle, and every
// format whose handle is not global memory (GDI objects, metafiles, owner display, the private
// and GDI-object ranges), which must never be locked.
bool isSkippedFormat(unsigned formatId);

// "image/png" and so on for a registered format name that names an image kind (any letter
// case); empty when the name is not one.
std::string imageFormatForName(std::string_view registeredName);

// The text after the last "." of the final path component ("" when it has none).
std::string pathExtension(std::string_view path);

// The application name in a window title: the text after the last "-", blanks after it
// skipped; a title without "-" is the name.
std::string appNameFromTitle(std::string_view title);

// The "SourceURL" value in the header (the text before the first "<") of an "HTML Format" block
// of `size` bytes; empty when there is none. Reads nothing past `size`.
std::string sourceUrlFromHtml(const char* data, size_t size);

// The format string with a trailing "&" removed and lower-cased; `fileKey` says whether the "&"
// was there.
std::string normalizedCardFormat(std::string_view format, bool& fileKey);

}  // namespace velmora::host::clipboard
