// UTF-8 conversions of the parser's input and output.
#pragma once

#include <string>
#include <string_view>

namespace velmora::html {

// Decodes the code point that starts at `i` of `s` (i < s.size()) and stores the bytes it took in
// `length`: an invalid or truncated sequence (and an encoded surrogate) is one U+FFFD for its
// valid prefix, at least one byte.
char32_t decode_utf8_at(std::string_view s, std::size_t i, std::size_t& length);

// The length of the well-formed sequence that starts at `i` of `s` (i < s.size()), or 0 when it
// is broken, overlong, a surrogate or past U+10FFFF.
inline std::size_t well_formed_utf8_length(std::string_view s, std::size_t i) {
  std::size_t length = 1;
  const char32_t c = decode_utf8_at(s, i, length);
  // A broken sequence decodes to U+FFFD too; the real one is the three bytes EF BF BD.
  const bool real = c != 0xFFFD || (length == 3 && static_cast<unsigned char>(s[i]) == 0xEF);
  return real ? length : 0;
}

// Decodes UTF-8 into code points; each invalid or truncated sequence (and every encoded
// surrogate) becomes U+FFFD. CR LF and lone CR become LF, as the HTML input stream requires.
std::u32string decode_input(std::string_view utf8);

// Appends the UTF-8 form of `cp`. Lone surrogates are written in the generalised 3-byte form so
// that text taken from a code point stream round-trips.
void append_utf8(std::string& out, char32_t cp);

}  // namespace velmora::html
