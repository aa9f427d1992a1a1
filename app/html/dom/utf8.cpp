#include "html/dom/utf8.h"

namespace velmora::html {

std::u32string decode_input(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  auto push = [&out](char32_t c) {
    if (c == U'\n' && !out.empty() && out.back() == U'\r') {
      out.back() = U'\n';
      return;
    }
    out.push_back(c);
  };
  while (i < n) {
    unsigned char b = p[i];
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xF4) {
      std::size_t need = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
      char32_t v = b & (0x3F >> need);
      std::size_t k = 1;
      for (; k <= need && i + k < n; ++k) {
        unsigned char c = p[i + k];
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
      if (k == need + 1) {
        cp = v;
        len = k;
      } else {
        len = k;  // the valid prefix of a broken sequence is one replacement character
      }
    }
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
