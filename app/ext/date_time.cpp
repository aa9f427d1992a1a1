/*
 * Converts between instants, local broken-down time and ISO 8601 text. Local conversion goes
 * through the C runtime's localtime and mktime. When the runtime rejects a time, the code falls
 * back to plain calendar arithmetic shifted by referenceOffsetSeconds. parseIso8601 reads the
 * fields itself. It hands them to fromUtcFields when a zone designator is present, and to
 * fromLocalFields otherwise.
 */
#include "date_time.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace velmora::app {
namespace {

using std::chrono::microseconds;

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view s, size_t& pos, int count, int64_t& out) {
  if (pos + count > s.size()) return false;
  int64_t value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // pos moves only on success, so a failed probe for an optional field leaves the reader where it
  // was.
  pos += count;
  out = value;
  return true;
}

bool at(std::string_view s, size_t pos, char c) {
  return pos < s.size() && s[pos] == c;
}

DateTime fromUtcFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second, int64_t micros) {
  using namespace std::chrono;
  // Day and minute may run past their ranges (a zone offset moves them); the sums normalise that.
  const year_month_day firstOfMonth =
      year_month_day{std::chrono::year{static_cast<int>(year)} / 1 / 1} + months{month - 1};
  // Months and days are added as counts, so out-of-range values roll over: month 1 with day 32
  // lands on February 1st.
  const sys_days base = sys_days{firstOfMonth} + std::chrono::days{day - 1};
  return DateTime{duration_cast<microseconds>(base.time_since_epoch()) + hours{hour} +
                  minutes{minute} + seconds{second} + microseconds{micros}};
}

// The C runtime's local time covers only part of the years a date can take (on Windows 1970 to
// 3000, no negative times). Outside it, the zone's offset on a day it covers stands in, without
// daylight saving, instead of the runtime's error value being taken for a date.
int64_t referenceOffsetSeconds() {
  // This is the local reading of a fixed January noon. In a zone one hour east of UTC, local noon
  // is 11:00 UTC, so t is the reference minus 3600 and the result is +3600. A failing mktime gives
  // 0.
  std::tm tm{};
  tm.tm_year = 100;  // 2000-01-15 12:00 local
  tm.tm_mday = 15;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  constexpr int64_t kReferenceUtc = 947937600;  // 2000-01-15 12:00 UTC
  return t == static_cast<std::time_t>(-1) ? 0 : kReferenceUtc - static_cast<int64_t>(t);
}

LocalFields shiftedUtcFields(int64_t secs, int64_t frac) {
  using namespace std::chrono;
  // The offset is added to the UTC seconds and the sum is broken down as if it were UTC.
  // c_encoding below numbers Sunday 0, like tm_wday.
  const sys_seconds local{seconds{secs + referenceOffsetSeconds()}};
  const sys_days day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{local - day};
  return LocalFields{static_cast<int>(date.year()),
                     static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())),
                     static_cast<int>(time.hours().count()),
                     static_cast<int>(time.minutes().count()),
                     static_cast<int>(time.seconds().count()),
                     static_cast<int>(weekday{day}.c_encoding()),
                     frac};
}

}  // namespace

DateTime nowDateTime() {
  return std::chrono::time_point_cast<microseconds>(std::chrono::system_clock::now());
}

LocalFields toLocalFields(DateTime time) {
  const auto micros = time.time_since_epoch().count();
  // This split uses floor semantics. -1 microsecond gives secs 0 and frac -1, which is corrected
  // to secs -1 and frac 999999.
  int64_t secs = micros / 1000000;
  int64_t frac = micros % 1000000;
  if (frac < 0) frac += 1000000, --secs;
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
#ifdef _WIN32
  // localtime_s reports failure with a nonzero code and localtime_r with null. Either failure
  // takes the shifted breakdown, so the runtime's error value is never read as a date.
  if (localtime_s(&tm, &t) != 0) return shiftedUtcFields(secs, frac);
#else
  if (localtime_r(&t, &tm) == nullptr) return shiftedUtcFields(secs, frac);
#endif
  return LocalFields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday, frac};
}

DateTime fromLocalFields(int year, int month, int day, int hour, int minute, int second,
                         int64_t microsecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // When mktime gives -1, the fields are read as UTC and the reference offset is subtracted: local
  // noon at +3600 becomes 11:00 UTC.
  if (t == static_cast<std::time_t>(-1)) {
    return fromUtcFields(year, month, day, hour, minute, second, microsecond) -
           std::chrono::seconds{referenceOffsetSeconds()};
  }
  return DateTime{std::chrono::seconds{static_cast<int64_t>(t)} + microseconds{microsecond}};
}

DateTime fromUnixSeconds(int64_t seconds) {
  return DateTime{std::chrono::seconds{seconds}};
}

int64_t toUnixMillis(DateTime time) {
  // For example, -1 microsecond gives -1, and 1999 microseconds give 1.
  return std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

std::optional<DateTime> parseIso8601(std::string_view s) {
  size_t pos = 0;
  int sign = 1;
  if (at(s, pos, '+') || at(s, pos, '-')) sign = s[pos++] == '-' ? -1 : 1;
  // Year: four to six digits, then month and day with or without "-" between them.
  size_t run = 0;
  while (pos + run < s.size() && std::isdigit(static_cast<unsigned char>(s[pos + run]))) ++run;
  // With a '-' after the digit run, the whole run is the year. Otherwise the last four digits are
  // month and day. So "2024-05-01" gives 4, "20240501" gives 8 - 4 = 4 and "+0020240501" gives 10
  // - 4 = 6.
  const size_t yearDigits = at(s, pos + run, '-') ? run : run - std::min<size_t>(run, 4);
  if (yearDigits < 4 || yearDigits > 6) return std::nullopt;
  int64_t year = 0;
  if (!digits(s, pos, static_cast<int>(yearDigits), year)) return std::nullopt;
  year *= sign;
  int64_t month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
  // Each date separator is optional on its own, so "2024-0501" is accepted too.
  if (at(s, pos, '-')) ++pos;
  if (!digits(s, pos, 2, month)) return std::nullopt;
  if (at(s, pos, '-')) ++pos;
  if (!digits(s, pos, 2, day)) return std::nullopt;
  bool utc = false;
  int64_t offsetMinutes = 0;
  // A bare date stays at midnight. Anything after the date must start with ' ', 'T' or 't'.
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T' && s[pos] != 't') return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, hour)) return std::nullopt;
    if (at(s, pos, ':')) ++pos;
    // Minutes, seconds and the fraction are optional, but each is read only after the one before
    // it.
    if (digits(s, pos, 2, minute)) {
      if (at(s, pos, ':')) ++pos;
      if (digits(s, pos, 2, second)) {
        if (at(s, pos, '.') || at(s, pos, ',')) {
          ++pos;
          // Digits weigh 100000, 10000 and so on: ".5" adds 500000, and digits past the sixth get
          // scale 0.
          int64_t scale = 100000;
          size_t fracStart = pos;
          while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            micros += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
          }
          if (pos == fracStart) return std::nullopt;
        }
      }
    }
    if (at(s, pos, ' ')) ++pos;
    if (at(s, pos, 'Z') || at(s, pos, 'z')) {
      utc = true;
      ++pos;
    } else if (at(s, pos, '+') || at(s, pos, '-')) {
      const int zoneSign = s[pos++] == '-' ? -1 : 1;
      int64_t zh = 0, zm = 0;
      if (!digits(s, pos, 2, zh)) return std::nullopt;
      if (at(s, pos, ':')) ++pos;
      // Zone minutes are optional, so "+02" reads as two hours and zm stays 0.
      digits(s, pos, 2, zm);
      utc = true;
      offsetMinutes = zoneSign * (zh * 60 + zm);
    }
    if (pos != s.size()) return std::nullopt;
  }
  // Hour 24 passes this check and rolls over to the next day's midnight in either conversion.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // A day the month does not have (2024-02-31, 2023-02-29) is no date, not the next valid day.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February gains a day in Gregorian leap years: 2024 and 2000 qualify, while 1900 and 2023 do
  // not.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  if (utc) {
    // Subtracting the offset converts to UTC: 08:30+02:00 gives minute 30 - 120 = -90, which rolls
    // back to 06:30 UTC.
    return fromUtcFields(year, month, day, hour, minute - offsetMinutes, second, micros);
  }
  return fromLocalFields(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                         static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                         micros);
}

}  // namespace velmora::app
