/*
 * Checks UTF-16 counting and cutting of UTF-8 text, replacement of malformed bytes, Unicode
 * trimming and ASCII-only lowering.
 */
#include "ext/utf8_text.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(Utf8Text, CountsUtf16Units) {
  EXPECT_EQ(utf16Length(""), 0);
  EXPECT_EQ(utf16Length("abc"), 3);
  EXPECT_EQ(utf16Length("中文"), 2);
  EXPECT_EQ(utf16Length("a\xF0\x9F\x98\x80"), 3);  // U+1F600 is a surrogate pair
}

// The four bytes form two units, so limits 2 and 3 both stop after ab, and a limit of 4 takes the
// whole character.
TEST(Utf8Text, PrefixNeverSplitsASurrogatePair) {
  const std::string text =
      "ab\xF0\x9F\x98\x80"
      "cd";
  EXPECT_EQ(utf16Prefix(text, 2), "ab");
  EXPECT_EQ(utf16Prefix(text, 3), "ab");  // the pair would be cut in half
  EXPECT_EQ(utf16Prefix(text, 4), "ab\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16Prefix(text, 100), text);
  EXPECT_EQ(utf16Prefix(text, 0), "");
}

TEST(Utf8Text, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(sanitizeUtf8("a\xFF"
                         "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A truncated sequence gives one replacement, because decodeUtf8 spans the lead byte and the
  // continuation bytes it read.
  EXPECT_EQ(sanitizeUtf8("\xE4\xB8"), "\xEF\xBF\xBD");              // truncated sequence
  EXPECT_EQ(sanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD");          // encoded surrogate
  // The lead byte is rejected on its own, and the continuation byte after it then fails alone, so
  // two replacements appear.
  EXPECT_EQ(sanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  // A malformed byte counts as one unit, since it decodes as U+FFFD.
  EXPECT_EQ(utf16Length("a\xFF"), 2);
}

TEST(Utf8Text, TrimsUnicodeSpace) {
  EXPECT_EQ(trimText("  a b \t\r\n"), "a b");
  EXPECT_EQ(trimText("\xE3\x80\x80x\xE3\x80\x80"), "x");  // ideographic space
  EXPECT_EQ(trimText("   "), "");
  EXPECT_EQ(trimText("中"), "中");
}

TEST(Utf8Text, LowersOnlyAsciiLetters) {
  EXPECT_EQ(asciiLower("Text/HTML"), "text/html");
  EXPECT_EQ(asciiLower("\xC3\x84"
                       "Bc"),
            "\xC3\x84"
            "bc");                                // "Ä" stays whole
  EXPECT_EQ(asciiLower("\xC4\xB0"), "\xC4\xB0");  // no byte of a sequence changes
}

}  // namespace
}  // namespace velmora::app
