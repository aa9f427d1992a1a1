#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ext/date_time.h"

namespace velmora::app {

struct StringOptions {
  // Longest result in UTF-16 code units; 0 or less gives the empty text.
  std::optional<int64_t> maxLen;
  // Appended when the text was cut (and not empty).
  std::optional<std::string> ellipse;
  // Receives the full length in UTF-16 code units.
  std::function<void(int64_t)> onLength;
};

// Reading the texts of library records. Texts are decoded leniently (malformed UTF-8 becomes
// U+FFFD), and a cut never splits a character that takes two UTF-16 code units.
namespace PtrStr {
// None for a null pointer.
std::optional<std::string> asString(const char* text, const StringOptions& options = {});
// The empty text for none; with maxLen 0 or less the ellipsis (or the empty text), unread.
std::string nonNullString(const char* text, const StringOptions& options = {});
// An ISO 8601 time (cut to 100 code units first), or none.
std::optional<DateTime> asUtcDataTime(const char* text);
// As asUtcDataTime, or now.
DateTime nonNullUtcDateTime(const char* text);
}  // namespace PtrStr

}  // namespace velmora::app
