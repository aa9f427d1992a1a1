/*
 * Splits the clipboard's HTML text into markup and header. The bytes are cut at the first NUL, the
 * part before the first "<" is parsed as "key: value" lines, and StartFragment and EndFragment
 * choose the markup range when they are whole non-negative numbers that fit the text. Otherwise
 * the markup is everything from the first "<". Each piece goes through sanitizeUtf8 before it is
 * returned.
 */
#include "fragment/preview/content_ext.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "ext/key_ext.h"
#include "ext/utf8_text.h"

namespace velmora::app::ContentExt {
namespace {

// Gives the header value as an offset only when its whole trimmed text parses as an unsigned
// decimal, so "-1" and "12x" both give none.
std::optional<size_t> offsetOf(const std::map<std::string, std::string>& header, const char* key) {
  const auto it = header.find(key);
  if (it == header.end()) return std::nullopt;
  const std::string_view text = trimText(it->second);
  size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::pair<std::string, std::map<std::string, std::string>> parseHtmlContent(
    std::span<const uint8_t> bytes) {
  const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<size_t>(nul - bytes.begin()));
  const size_t lt = raw.find('<');
  // With no "<", or with one at the very start, there is no header and the whole text is the
  // markup.
  if (lt == std::string_view::npos || lt == 0) return {sanitizeUtf8(raw), {}};

  std::map<std::string, std::string> header;
  const std::string headerText = sanitizeUtf8(raw.substr(0, lt));
  for (std::string_view line : splitText(headerText, "\n")) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // The value is trimmed on both sides; a key that appears twice keeps its last value.
    header[std::string(trimText(line.substr(0, colon)))] =
        std::string(trimText(line.substr(colon + 1)));
  }
  // The offsets count bytes of the whole clipboard text, header included.
  const auto start = offsetOf(header, "StartFragment");
  const auto end = offsetOf(header, "EndFragment");
  // The range must start at or after the header and end within the text; for example, with "<" at
  // 40, Start 50 and End 60 give bytes [50, 60).
  if (start && end && *start >= lt && *start <= *end && *end <= raw.size()) {
    return {sanitizeUtf8(raw.substr(*start, *end - *start)), std::move(header)};
  }
  // When the offsets are missing, negative or out of range, the markup falls back to everything
  // from the first "<".
  return {sanitizeUtf8(raw.substr(lt)), std::move(header)};
}

}  // namespace velmora::app::ContentExt
