/*
 * Folds letter case in UTF-8 text and searches for an already-folded needle within folded text.
 * foldCase decodes each non-ASCII code point, maps it through a table of fixed ranges and
 * re-encodes it. Malformed bytes are copied as they are. containsFolded avoids building a folded
 * copy when the text is pure ASCII, and otherwise folds the whole text and runs a plain substring
 * search.
 */
#include "text_fold.h"

#include <cstdint>

namespace velmora::common {

namespace {

char32_t foldCodePoint(char32_t c) {
  // In each of these ranges, the capital and small letters are 32 apart, so 'A' maps to 'a'.
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1 capitals, not the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {                // Latin Extended-A: pairs of capital, small
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // In these sub-ranges the capital sits on the odd code point, for example U+0139 maps to
    // U+013A. In the rest of the block the capital is even, for example U+0100 maps to U+0101.
    bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_pairs) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic capitals
  // These capitals map 80 up, for example U+0400 to U+0450.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Decodes one code point at `pos`; malformed input yields the byte itself and advances by one.
char32_t decode(std::string_view s, size_t& pos, size_t& length) {
  auto b = static_cast<uint8_t>(s[pos]);
  // The lead byte gives the sequence length (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4). A
  // continuation byte or any other lead gives 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || pos + n > s.size()) {
    length = 1;
    // 0xFFFFFFFF is not a code point, so it serves as the "malformed" signal that foldCase checks.
    return 0xFFFFFFFF;
  }
  // The mask keeps the payload bits of the lead byte. For "é" (C3 A9), 0xC3 & 0x1F = 3, and then
  // (3 << 6) | 0x29 = 0xE9.
  char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) {
    auto cont = static_cast<uint8_t>(s[pos + i]);
    if ((cont & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFFFFFF;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  length = n;
  return c;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    auto b = static_cast<uint8_t>(s[pos]);
    if (b < 0x80) {  // fast path
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++pos;
      continue;
    }
    size_t length;
    char32_t c = decode(s, pos, length);
    // On a malformed sequence, decode sets length to 1, so only the bad byte is copied and
    // scanning resumes at the next byte.
    if (c == 0xFFFFFFFF)
      out += s[pos];
    else
      encode(foldCodePoint(c), out);
    pos += length;
  }
  return out;
}

size_t codePointCount(std::string_view s) {
  size_t count = 0;
  for (char c : s)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++count;
  return count;
}

bool containsFolded(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  bool ascii = true;
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // Only the text is folded here, because the needle is expected to be folded already. An
  // upper-case needle therefore never matches.
  if (ascii) {
    // No allocation for the common case: compare with ASCII folding in place.
    if (needle.size() > text.size()) return false;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
      size_t j = 0;
      for (; j < needle.size(); ++j) {
        char c = text[i + j];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != needle[j]) break;
      }
      if (j == needle.size()) return true;
    }
    return false;
  }
  // Non-ASCII text takes the allocating path, where a folded copy is searched byte for byte.
  return foldCase(text).find(needle) != std::string::npos;
}

}  // namespace velmora::common
