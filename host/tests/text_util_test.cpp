/*
 * Checks the UTF conversion routines against tables of inputs and expected outputs. UTF-16 to
 * UTF-8 replaces each unpaired surrogate with U+FFFD and stops at the first NUL; UTF-8 to UTF-16
 * replaces ill-formed sequences. The strict variant gives no result for a lone surrogate,
 * clipboard text is bounded by a byte count, bytes become upper-case hex, and a sample of scalar
 * values survives a round trip.
 */
#include "core/text_util.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::host {
namespace {

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  std::string utf8;  // U+FFFD in place of each unit that is not part of a pair
};

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8, Converts) {
  EXPECT_EQ(utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The last argument names each generated test after its case. In two_highs_then_low the first high
// unit has no low unit after it and becomes U+FFFD, while the second pairs with the low unit that
// follows.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8,
    testing::Values(
        Utf16Case{"ascii", u"settings.ini", "settings.ini"},
        Utf16Case{"chinese", u"\u526a\u8d34\u677f", "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF"},
        Utf16Case{"two_byte", u"\u00e9", "\xC3\xA9"},
        Utf16Case{"surrogate_pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        Utf16Case{"lone_high", std::u16string(u"a") + char16_t(0xD83D) + u"b",
                  "a\xEF\xBF\xBD"
                  "b"},
        Utf16Case{"lone_low", std::u16string(u"a") + char16_t(0xDE00), "a\xEF\xBF\xBD"},
        Utf16Case{"high_at_end", std::u16string(u"ab") + char16_t(0xD800), "ab\xEF\xBF\xBD"},
        Utf16Case{"two_highs_then_low", std::u16string(1, char16_t(0xD83D)) + u"\U0001F600",
                  "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        Utf16Case{"stops_at_nul", std::u16string(u"ab\0cd", 5), "ab"}, Utf16Case{"empty", u"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;  // U+FFFD for each longest start of an ill-formed sequence
};

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, Converts) {
  EXPECT_EQ(utf8ToUtf16String(GetParam().utf8), GetParam().utf16);
}

// Each maximal ill-formed prefix becomes one U+FFFD, so a lead byte cut short by the end or by an
// ASCII byte yields one replacement. A lead that can never start a valid sequence (C0), or a
// second byte outside its lead's range (A0 after ED, 90 after F4), ends the sequence at once, so
// each byte is replaced alone, giving two, three and four replacements.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16,
    testing::Values(Utf8Case{"ascii", "open_close", u"open_close"},
                    Utf8Case{"chinese", "\xE5\x89\xAA\xE8\xB4\xB4", u"\u526a\u8d34"},
                    Utf8Case{"four_byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    Utf8Case{"truncated", "a\xE5\x89", u"a\uFFFD"},
                    Utf8Case{"truncated_then_text",
                             "\xF0\x9F\x98"
                             "b",
                             u"\uFFFD"
                             "b"},
                    Utf8Case{"bad_continuation", "\xC3\x28", u"\uFFFD("},
                    Utf8Case{"overlong_slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    Utf8Case{"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"stray_continuation", "x\x80y", u"x\uFFFDy"},
                    Utf8Case{"invalid_lead", "\xFF", u"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrictUtf16ToUtf8, RejectsALoneSurrogate) {
  EXPECT_EQ(strictUtf16ToUtf8(u"ok\u00e9"), "ok\xC3\xA9");
  EXPECT_EQ(strictUtf16ToUtf8(std::u16string(u"a") + char16_t(0xDC00)), std::nullopt);
}

TEST(ClipboardText, StopsAtTheBufferEndWithoutANul) {
  const char16_t text[] = {u'a', u'b', u'c', u'd'};
  // Three units of buffer: the fourth unit lies outside and must not be read.
  EXPECT_EQ(clipboardTextToUtf8(text, 6), "abc");
  // An odd byte count rounds down: 7 bytes still cover three whole units.
  EXPECT_EQ(clipboardTextToUtf8(text, 7), "abc");
  const char16_t withNul[] = {u'x', 0, u'y', 0};
  EXPECT_EQ(clipboardTextToUtf8(withNul, sizeof withNul), "x");
  EXPECT_EQ(clipboardTextToUtf8(static_cast<const char16_t*>(nullptr), 8), "");
}

TEST(BytesToHex, UpperCaseTwoDigitsPerByte) {
  const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
  EXPECT_EQ(bytesToHex(bytes, sizeof bytes), "000FA5FF10");
  EXPECT_EQ(bytesToHex(bytes, 0), "");
}

TEST(RoundTrip, EveryScalarValueSurvives) {
  std::u16string all;
  // Starts at 1 because a NUL would end the UTF-16 conversion. Below 0x3000 every value is taken,
  // then every 97th, and the surrogate range is skipped because it holds no scalar values. For
  // 0x1F600 the pair is 0xD83D, 0xDE00, since 0xF600 >> 10 is 0x3D and 0xF600 & 0x3FF is 0x200.
  for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp >= 0x10000) {
      all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      all.push_back(static_cast<char16_t>(cp));
    }
  }
  const std::string utf8 = utf16ToUtf8(all);
  ASSERT_FALSE(utf8.empty());
  EXPECT_EQ(utf8ToUtf16String(utf8), all);
}

}  // namespace
}  // namespace velmora::host
