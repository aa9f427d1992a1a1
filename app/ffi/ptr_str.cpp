/*
 * Turns library texts into UTF-8 strings measured in UTF-16 code units, so maxLen cuts and
 * onLength reports agree with UTF-16 length; the time readers reuse asString with a 100-unit cap
 * before ISO 8601 parsing.
 */
#include "ffi/ptr_str.h"

#include <cstring>

#include "ext/utf8_text.h"

namespace velmora::app::PtrStr {

std::optional<std::string> asString(const char* text, const StringOptions& options) {
  if (!text) return std::nullopt;
  // A non-positive limit returns before strlen, so onLength reports 0, not the real length.
  if (options.maxLen && *options.maxLen <= 0) {
    if (options.onLength) options.onLength(0);
    return std::string();
  }
  const std::string_view raw(text, std::strlen(text));
  const int64_t length = utf16Length(raw);
  if (options.onLength) options.onLength(length);
  // Example: maxLen 3 on "abcdef" (6 units) gives "abc" plus the ellipsis.
  if (options.maxLen && length > *options.maxLen) {
    std::string cut = utf16Prefix(raw, *options.maxLen);
    if (options.ellipse && !options.ellipse->empty()) cut += *options.ellipse;
    return cut;
  }
  return sanitizeUtf8(raw);
}

std::string nonNullString(const char* text, const StringOptions& options) {
  if (options.maxLen && *options.maxLen <= 0) return options.ellipse.value_or(std::string());
  return asString(text, options).value_or(std::string());
}

std::optional<DateTime> asUtcDataTime(const char* text) {
  const auto s = asString(text, StringOptions{.maxLen = 100});
  if (!s) return std::nullopt;
  return parseIso8601(*s);
}

DateTime nonNullUtcDateTime(const char* text) {
  return asUtcDataTime(text).value_or(nowDateTime());
}

}  // namespace velmora::app::PtrStr
