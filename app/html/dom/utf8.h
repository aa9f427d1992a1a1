// UTF-8 conversions of the parser's input and output.
#pragma once

#include <string>
#include <string_view>

namespace velmora::html {

// Decodes the code point that starts at `i` of `s` (i < s.size()) and stores the bytes it took in
// `length`: an invalid or truncated sequence (and an encoded surrogate) is one U+FFFD for its
// valid prefix, at least one byte.
char32_t decode_utf8_at(std::string_view s, std::size_t i, std::size_t& length);

// Decodes UTF-8 into code points; each invalid or truncated sequence (and every encoded
// surrogate) becomes U+FFFD. CR LF and lone CR become LF, as the HTML input stream requires.
std::u32string decode_input(std::string_view utf8);

// Appends the UTF-8 form of `cp`. Lone surrogates are written in the generalised 3-byte form so
// that text taken from a code point stream round-trips.
void append_utf8(std::string& out, char32_t cp);

}  // namespace velmora::html
