/*
 * Tests parseIso8601 on zoned, local and malformed texts, checks that it keeps microseconds, and
 * checks how toUnixMillis rounds.
 */
#include "ext/date_time.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

using std::chrono::seconds;

// Builds the instant a given number of seconds after the Unix epoch, so that zoned cases compare
// as plain instants.
DateTime utc(int64_t unixSeconds) {
  return DateTime{seconds{unixSeconds}};
}

TEST(DateTime, ParsesZonedTextsAsInstants) {
  struct Case {
    const char* text;
    int64_t unixSeconds;
  };
  // The offset is subtracted, so 10:30+02:00 and 07:00-0130 both give 08:30Z; the basic form, a
  // space separator, a lower-case z and a missing seconds field are all accepted.
  const Case cases[] = {
      {"2024-05-01T08:30:00Z", 1714552200},     {"2024-05-01 08:30:00z", 1714552200},
      {"20240501T083000Z", 1714552200},         {"2024-05-01T10:30:00+02:00", 1714552200},
      {"2024-05-01T07:00:00-0130", 1714552200}, {"2024-02-29T00:00Z", 1709164800},
  };
  for (const Case& c : cases) {
    const auto t = parseIso8601(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(*t, utc(c.unixSeconds)) << c.text;
  }
}

TEST(DateTime, FractionKeepsMicroseconds) {
  const auto t = parseIso8601("1970-01-01T00:00:01.2345678Z");
  ASSERT_TRUE(t);
  // The count is in microseconds: one second plus .234567, with the seventh fraction digit
  // dropped.
  EXPECT_EQ(t->time_since_epoch().count(), 1234567);
}

TEST(DateTime, TextWithoutZoneIsLocalTime) {
  const auto t = parseIso8601("2023-11-05 14:07:09");
  ASSERT_TRUE(t);
  const LocalFields f = toLocalFields(*t);
  EXPECT_EQ(f.year, 2023);
  EXPECT_EQ(f.month, 11);
  EXPECT_EQ(f.day, 5);
  EXPECT_EQ(f.hour, 14);
  EXPECT_EQ(f.minute, 7);
  EXPECT_EQ(f.second, 9);
  EXPECT_EQ(*parseIso8601("2023-11-05"), fromLocalFields(2023, 11, 5));
}

TEST(DateTime, RejectsOtherTexts) {
  // Covers missing parts, trailing junk, a bare dot and days that do not exist; 2100 is not a leap
  // year, while 2000 below is.
  for (const char* text : {"", "yesterday", "2024-13-01", "2024-05-01T", "2024-05-01X08:00",
                           "24-05-01", "2024-05-01T08:30:00Zjunk", "2024-05-01T08:30:00.",
                           "2024-02-31", "2023-02-29", "2100-02-29", "2024-04-31T10:00:00Z"}) {
    EXPECT_FALSE(parseIso8601(text)) << text;
  }
  // The days that do exist at the edges.
  for (const char* text : {"2024-02-29", "2000-02-29", "2024-12-31", "2024-04-30T10:00:00Z"}) {
    EXPECT_TRUE(parseIso8601(text)) << text;
  }
}

TEST(DateTime, MillisDropFractionTowardThePast) {
  // 1999 µs floors to 1 ms and -1 µs floors to -1 ms, not to zero.
  EXPECT_EQ(toUnixMillis(DateTime{std::chrono::microseconds{1999}}), 1);
  EXPECT_EQ(toUnixMillis(DateTime{std::chrono::microseconds{-1}}), -1);
}

}  // namespace
}  // namespace velmora::app
