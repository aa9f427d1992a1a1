#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::app {

// A text lower-cased for matching, letter by letter in every script that has cases (Latin,
// Greek, Cyrillic, Armenian, Georgian, Coptic, Glagolitic, Deseret, full-width forms...). Lower
// case can take fewer or more bytes than the original ("İ" becomes "i"), so `origin` maps each
// byte offset of `text` (and its end) back to the byte offset in the original text where that
// letter begins. Bytes that are not valid UTF-8 are kept as they are.
struct LoweredText {
  std::string text;
  std::vector<size_t> origin;  // text.size() + 1 entries
};

LoweredText lowerForMatching(std::string_view text);

// The simple lower-case mapping of one code point; itself when it has none.
char32_t lowerCodePoint(char32_t cp);

}  // namespace velmora::app
