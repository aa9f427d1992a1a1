/*
 * Checks is_valid_utf8 against well-formed sequences up to the largest code point. It also checks
 * overlong forms, surrogates, values above U+10FFFF, truncation, bad continuations and bad lead
 * bytes, all of which must be refused.
 */
#include "velmora/codec/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::codec {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
};

TEST(Utf8, AcceptsWellFormedAndRefusesTheRest) {
  // The last three cases put a fault right after an ASCII run. One is a lead byte followed by a
  // non-continuation byte. Another is a lone continuation byte at index 8, after exactly eight
  // ASCII bytes.
  const Utf8Case cases[] = {
      {"empty", "", true},
      {"ascii with NUL", std::string("a\0b", 3), true},
      {"two-byte", "\xC3\xA9", true},
      {"three-byte", "\xE5\x89\xAA\xE8\xB4\xB4", true},
      {"four-byte", "\xF0\x9F\x93\x8B", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation", "\x80", false},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"truncated at end", "ab\xE5\x89", false},
      {"bad continuation", "\xE5\x41\xAA", false},
      {"invalid lead byte", "\xFF", false},
      // Long ASCII runs are skipped word by word; what follows them is still checked.
      {"long ascii then two-byte", "abcdefghijklmnop\xC3\xA9xyz", true},
      {"long ascii then bad byte", "abcdefghijk\xC3\x28", false},
      {"bad byte opening a word",
       "abcdefgh\x80"
       "zzzzzzz",
       false},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.name;
  }
}

}  // namespace
}  // namespace velmora::codec
