/*
 * Tests PtrStr's rules: UTF-16 cuts with the ellipsis, full lengths through onLength, lenient
 * decoding, non-positive limits that leave the text unread, and time parsing from the first 100
 * units with now as fallback.
 */
#include "ffi/ptr_str.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(PtrStr, AsStringCutsByUtf16Units) {
  int64_t length = -1;
  const StringOptions cut{
      .maxLen = 3, .ellipse = "...", .onLength = [&](int64_t n) { length = n; }};
  EXPECT_EQ(PtrStr::asString("abcdef", cut), "abc...");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(PtrStr::asString("abc", cut), "abc");
  EXPECT_EQ(length, 3);
  // a and b are 2 units and the four-byte character 2 more, so a cut at 3 would split it; the
  // prefix stops at "ab" and the full length is 5.
  EXPECT_EQ(PtrStr::asString("ab\xF0\x9F\x98\x80z", cut), "ab...");  // pair kept whole
  EXPECT_EQ(length, 5);
  // An empty ellipsis adds nothing to a cut.
  EXPECT_EQ(PtrStr::asString("abcdef", {.maxLen = 2, .ellipse = ""}), "ab");
  EXPECT_EQ(PtrStr::asString(nullptr, cut), std::nullopt);
  EXPECT_EQ(PtrStr::asString("a\xFF"), "a\xEF\xBF\xBD");

  length = -1;
  // maxLen 0 returns before measuring, so onLength reports 0.
  EXPECT_EQ(PtrStr::asString("abc", {.maxLen = 0, .onLength = [&](int64_t n) { length = n; }}), "");
  EXPECT_EQ(length, 0);
}

TEST(PtrStr, NonNullStringWithNoRoomDoesNotReadTheText) {
  bool measured = false;
  const auto onLength = [&](int64_t) { measured = true; };
  EXPECT_EQ(PtrStr::nonNullString("abc", {.maxLen = 0, .ellipse = "...", .onLength = onLength}),
            "...");
  EXPECT_EQ(PtrStr::nonNullString("abc", {.maxLen = -5, .onLength = onLength}), "");
  // Neither call reached onLength, since nonNullString returns before asString.
  EXPECT_FALSE(measured);
  EXPECT_EQ(PtrStr::nonNullString(nullptr), "");
  EXPECT_EQ(PtrStr::nonNullString("x"), "x");
}

TEST(PtrStr, TimesAreCutTo100UnitsBeforeParsing) {
  const std::string time = "2026-12-15T10:55:11.123Z";
  const auto parsed = PtrStr::asUtcDataTime(time.c_str());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(toUnixMillis(*parsed), 1797332111123);
  // Past the first 100 units the text is never seen, so trailing junk there does not matter.
  const std::string padded = "2026-12-15T10:55:11." + std::string(80, '1') + "Z" + "junk";
  EXPECT_TRUE(PtrStr::asUtcDataTime(padded.c_str()));
  EXPECT_EQ(PtrStr::asUtcDataTime("not a time"), std::nullopt);
  EXPECT_EQ(PtrStr::asUtcDataTime(nullptr), std::nullopt);

  const DateTime before = nowDateTime();
  // Unparseable text gives the current time, checked to lie within five seconds after the earlier
  // reading.
  const DateTime now = PtrStr::nonNullUtcDateTime("garbage");
  EXPECT_GE(now, before);
  EXPECT_LE(now - before, std::chrono::seconds(5));
}

}  // namespace
}  // namespace velmora::app
