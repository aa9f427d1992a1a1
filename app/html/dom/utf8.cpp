/*
 * Turns UTF-8 bytes into code points and back: decode_input walks the input through
 * decode_utf8_at, which reports the bytes each code point used, and normalises line breaks;
 * append_utf8 encodes one code point.
 */
#include "html/dom/utf8.h"

namespace velmora::html {

char32_t decode_utf8_at(std::string_view s, std::size_t i, std::size_t& length) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char b = p[i];
  length = 1;
  if (b < 0x80) return b;
  if (b < 0xC2 || b > 0xF4) return 0xFFFD;
  // Count of continuation bytes: a lead byte of 0xE2 needs 2, so the mask on the next line keeps
  // its low four bits.
  const std::size_t need = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t v = b & (0x3F >> need);
  std::size_t k = 1;
  for (; k <= need && i + k < s.size(); ++k) {
    const unsigned char c = p[i + k];
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (k == 1) {
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (c < lo || c > hi) break;
    v = (v << 6) | (c & 0x3F);
  }
  // The valid prefix of a broken sequence is one replacement character.
  length = k;
  // A cut-short sequence, as E2 82 then 'A', stops at k == 2 and yields U+FFFD for two bytes,
  // leaving 'A' to be decoded next.
  return k == need + 1 ? v : 0xFFFD;
}

std::u32string decode_input(std::string_view s) {
  std::u32string out;
  // Each byte yields at most one code point.
  out.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  auto push = [&out](char32_t c) {
    // A CR followed by LF collapses into one LF here; lone CRs become LF in the pass below.
    if (c == U'\n' && !out.empty() && out.back() == U'\r') {
      out.back() = U'\n';
      return;
    }
    out.push_back(c);
  };
  while (i < n) {
    std::size_t len = 1;
    const char32_t cp = decode_utf8_at(s, i, len);
    push(cp);
    i += len;
  }
  for (auto& c : out) {
    if (c == U'\r') c = U'\n';
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace velmora::html
