#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::app {

// An instant with microsecond precision. Pages show it in the machine's local time zone.
using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

DateTime nowDateTime();

// Broken-down local time of an instant.
struct LocalFields {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 Sunday .. 6 Saturday
  int64_t microsecond = 0;
};

LocalFields toLocalFields(DateTime time);

// The instant of a local wall-clock time (daylight saving decided by the system).
DateTime fromLocalFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int64_t microsecond = 0);

DateTime fromUnixSeconds(int64_t seconds);

// Whole milliseconds since the epoch; a fraction is dropped toward the past.
int64_t toUnixMillis(DateTime time);

// ISO 8601 date and optional time ("2024-05-01", "2024-05-01 08:30:00", "20240501T083000.5Z",
// "2024-05-01T08:30:00+02:00"). A zone designator gives that instant; without one the text is local
// time. Anything else gives no value.
std::optional<DateTime> parseIso8601(std::string_view text);

}  // namespace velmora::app
