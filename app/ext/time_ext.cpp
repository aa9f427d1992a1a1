/*
 * Formats card times as Chinese relative texts or as target dates; the overloads without now read
 * the clock and pass it on, and all calendar fields come from toLocalFields.
 */
#include "time_ext.h"

#include <array>
#include <cstdio>

namespace velmora::app::TimeExt {
namespace {

std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Indexed by LocalFields::weekday, with 周日 as entry 0; the modulo below keeps any out-of-range
// value inside the table.
constexpr std::array<const char*, 7> kWeekdays = {"周日", "周一", "周二", "周三",
                                                  "周四", "周五", "周六"};

}  // namespace

std::string timeText(DateTime time, bool ignoreSecond) {
  return timeText(time, nowDateTime(), ignoreSecond);
}

std::string timeText(DateTime time, DateTime now, bool ignoreSecond) {
  using namespace std::chrono;
  // A time after now gives a negative span, so it always takes the branch below, with h and m not
  // positive; with ignoreSecond set, that gives 刚刚.
  const auto d = now - time;
  const auto h = duration_cast<hours>(d).count();  // truncates toward zero
  if (h < 10) {
    if (h > 0) return std::to_string(h) + "小时前";
    const auto m = duration_cast<minutes>(d).count();
    if (m > 0) return std::to_string(m) + "分钟前";
    if (ignoreSecond) return "刚刚";
    return std::to_string(duration_cast<seconds>(d).count()) + "秒前";
  }
  // From ten hours on the date is shown: 2025-01-02 seen in 2025 gives 01/02, and a day in 2024
  // gives 2024/12/31.
  const LocalFields t = toLocalFields(time);
  const std::string monthDay = twoDigits(t.month) + "/" + twoDigits(t.day);
  if (t.year == toLocalFields(now).year) return monthDay;
  return std::to_string(t.year) + "/" + monthDay;
}

std::string dateTimeText(DateTime time) {
  return dateTimeText(time, nowDateTime());
}

std::string dateTimeText(DateTime time, DateTime now) {
  const LocalFields t = toLocalFields(time);
  std::string out;
  if (t.year != toLocalFields(now).year) out = std::to_string(t.year) + "年";
  out += std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
  out += " ";
  out += kWeekdays[static_cast<size_t>(t.weekday) % kWeekdays.size()];
  // A target date picked without a time of day is midnight; any other time shows hour and minute.
  if (t.hour != 0 || t.minute != 0 || t.second != 0) {
    out += " " + twoDigits(t.hour) + ":" + twoDigits(t.minute);
  }
  return out;
}

}  // namespace velmora::app::TimeExt
