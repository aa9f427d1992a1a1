/*
 * Checks the relative texts and target-date texts of TimeExt against a fixed local time used as
 * now.
 */
#include "ext/time_ext.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

using namespace std::chrono;

TEST(TimeExt, RelativeTexts) {
  const DateTime now = fromLocalFields(2025, 6, 15, 12, 0, 0);
  struct Case {
    DateTime time;
    bool ignoreSecond;
    std::string text;
  };
  // Hours truncate, so 9h59m is still 9小时前 and only a full 10 hours switches to the date; a time
  // three hours ahead counts as 刚刚.
  const Case cases[] = {
      {now - hours{9} - minutes{59}, true, "9小时前"},
      {now - hours{1}, true, "1小时前"},
      {now - minutes{59} - seconds{59}, true, "59分钟前"},
      {now - seconds{42}, true, "刚刚"},
      {now - seconds{42}, false, "42秒前"},
      {now + hours{3}, true, "刚刚"},
      {now - hours{10}, true, "06/15"},
      {fromLocalFields(2025, 1, 2, 8, 0, 0), true, "01/02"},
      {fromLocalFields(2024, 12, 31, 23, 0, 0), true, "2024/12/31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeExt::timeText(c.time, now, c.ignoreSecond), c.text) << c.text;
  }
}

TEST(TimeExt, TargetDateTexts) {
  const DateTime now = fromLocalFields(2025, 6, 15, 12, 0, 0);
  struct Case {
    DateTime time;
    std::string text;
  };
  // Midnight shows no time, but 00:00:30 does, because any nonzero field counts; a date in another
  // year gets the year in front.
  const Case cases[] = {
      {fromLocalFields(2025, 6, 17), "6月17日 周二"},
      {fromLocalFields(2025, 6, 17, 9, 5, 0), "6月17日 周二 09:05"},
      {fromLocalFields(2025, 6, 17, 18, 0, 0), "6月17日 周二 18:00"},
      {fromLocalFields(2026, 1, 4, 0, 0, 30), "2026年1月4日 周日 00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeExt::dateTimeText(c.time, now), c.text);
}

}  // namespace
}  // namespace velmora::app
