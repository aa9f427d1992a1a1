/*
 * Pure string rules for capture and paste-back, with no clipboard calls: a format-id filter, a
 * lookup from registered names to image MIME types, and parsers for path extensions, window
 * titles, the HTML clipboard header and card format strings. Each function works only on the text
 * it is given and keeps no state.
 */
#include "clipboard/clipboard_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmora::host::clipboard {
namespace {

// Each byte goes to tolower as unsigned char, which tolower requires for values above 127 such as
// UTF-8 lead bytes.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

// Registered formats are numbered from 0xC000 up, so they all fall through to the range test and
// come back false; only the listed standard ids and 0x200 through 0x3FF are skipped.
bool isSkippedFormat(unsigned formatId) {
  switch (formatId) {
    case 1:    // CF_TEXT
    case 2:    // CF_BITMAP
    case 3:    // CF_METAFILEPICT
    case 7:    // CF_OEMTEXT
    case 8:    // CF_DIB
    case 9:    // CF_PALETTE
    case 13:   // CF_UNICODETEXT
    case 14:   // CF_ENHMETAFILE: a GDI handle
    case 17:   // CF_DIBV5
    case 128:  // CF_OWNERDISPLAY: no data handle
    case 130:  // CF_DSPBITMAP
    case 131:  // CF_DSPMETAFILEPICT
    case 142:  // CF_DSPENHMETAFILE
      return true;
    default:
      // CF_PRIVATEFIRST..CF_PRIVATELAST and CF_GDIOBJFIRST..CF_GDIOBJLAST: handles of the
      // writer's own kind.
      return formatId >= 0x200 && formatId <= 0x3FF;
  }
}

std::string imageFormatForName(std::string_view registeredName) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kImages{{
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"bmp", "image/bmp"},
      {"svg", "image/svg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
  }};
  // Only a whole name matches after lower-casing: "PNG" gives "image/png", while "PNG Image" gives
  // "".
  const std::string lower = lowerAscii(registeredName);
  for (const auto& [name, format] : kImages) {
    if (lower == name) return std::string(format);
  }
  return {};
}

std::string pathExtension(std::string_view path) {
  // Either slash ends a component, so C:\a\my.dir\data gives "" rather than "dir\data", and
  // report.tar.gz gives "gz".
  const size_t separator = path.find_last_of("\\/");
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string appNameFromTitle(std::string_view title) {
  // "Inbox - Mail" gives "Mail"; a title ending in "-" gives "".
  const size_t hyphen = title.rfind('-');
  if (hyphen == std::string_view::npos) return std::string(title);
  size_t start = hyphen + 1;
  while (start < title.size() && (title[start] == ' ' || title[start] == '\t')) ++start;
  return std::string(title.substr(start));
}

std::string sourceUrlFromHtml(const char* data, size_t size) {
  if (data == nullptr) return {};
  const std::string_view block(data, size);
  // find returns npos when there is no "<", and the min turns that into the whole block.
  const std::string_view header = block.substr(0, std::min(block.find('<'), block.size()));
  const size_t key = header.find("SourceURL");
  if (key == std::string_view::npos) return {};
  const size_t lineEnd = std::min(block.find_first_of("\r\n", key), block.size());
  size_t colon = block.find(':', key);
  if (colon == std::string_view::npos || colon >= lineEnd) return {};
  while (colon < lineEnd && (block[colon] == ':' || block[colon] == ' ')) ++colon;
  std::string_view value = block.substr(colon, lineEnd - colon);
  // A NUL ends the text of the block even when the writer reported more bytes.
  value = value.substr(0, std::min(value.find('\0'), value.size()));
  return std::string(value);
}

std::string normalizedCardFormat(std::string_view format, bool& fileKey) {
  // "image/png&" gives "image/png" with fileKey true; an empty format gives "" with fileKey false.
  fileKey = !format.empty() && format.back() == '&';
  if (fileKey) format.remove_suffix(1);
  return lowerAscii(format);
}

}  // namespace velmora::host::clipboard
