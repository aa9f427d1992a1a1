#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::app {

// Texts stay UTF-8 in memory, but lengths and cuts the pages show are counted in UTF-16 code units,
// as the view toolkit measures them.

// One UTF-8 sequence read at a byte offset. `size` is the bytes it spans; a malformed sequence is
// not `valid` and spans its longest invalid prefix (at least one byte).
struct DecodedCodePoint {
  char32_t cp;
  size_t size;
  bool valid;
};
DecodedCodePoint decodeUtf8(std::string_view s, size_t at);

// Decodes leniently: every malformed sequence becomes U+FFFD, so the result is valid UTF-8.
std::string sanitizeUtf8(std::string_view text);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

// Length in UTF-16 code units of the (leniently decoded) text.
int64_t utf16Length(std::string_view text);

// The longest prefix of at most `maxUnits` UTF-16 code units that ends on a character boundary: a
// character outside the basic plane is never split in half. Malformed input is sanitized first.
std::string utf16Prefix(std::string_view text, int64_t maxUnits);

// ASCII letters lowered; every other byte (UTF-8 sequences included) kept as it is.
std::string asciiLower(std::string_view text);

// Trims ASCII and Unicode white space at both ends.
std::string_view trimText(std::string_view text);

}  // namespace velmora::app
