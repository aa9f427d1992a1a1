// Named and numeric character references of HTML.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::html {

struct ReferenceMatch {
  std::size_t length = 0;  // code points of the name consumed, including a final ";" if any
  char32_t first = 0;
  char32_t second = 0;  // 0 when the reference stands for one code point
  bool has_semicolon = false;
};

// The longest named reference (without the "&") that `input` starts with; length 0 when none.
ReferenceMatch match_named_reference(std::u32string_view input);
// The same over UTF-8 (the names are ASCII, so `length` counts bytes as well).
ReferenceMatch match_named_reference(std::string_view input);

// The code point a numeric reference in 0x80..0x9F stands for (the windows-1252 reading), or the
// code itself when it needs no fix-up.
char32_t numeric_reference_fixup(char32_t code);

}  // namespace velmora::html
