/*
 * Converts dates to and from a day count since 1970-01-01 and builds the weekday, month stepping
 * and validity checks on top of it. to_days and from_days are inverses, and add_days goes through
 * both. today reads the local clock.
 */
#include "ui/pickers/civil_date.h"

#include <ctime>

namespace velmora::ui {

// Day counting in 400-year eras (146097 days each), with the year starting in March so that the
// leap day is the era's last; floor division keeps it right for years before 0.
std::int64_t CivilDate::to_days() const {
  // January and February count as the last months of the previous year, so 2024-02-10 uses y =
  // 2023.
  const std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;                          // 0..399
  const std::int64_t mp = (month + 9) % 12;                        // March = 0
  // For example, May has mp = 2, so (153*2+2)/5 = 61, the days of March and April before it.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;           // 0..365
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0..146096
  // Subtracting 719468 moves the origin from the era's start (0000-03-01) to 1970-01-01.
  return era * 146097 + doe - 719468;                              // 1970-01-01 = 0
}

CivilDate CivilDate::from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections remove the era's leap days so that dividing by 365 gives the year of the era,
  // 0..399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  // Turns the March-based index back into 1..12; mp 10 and 11 are January and February, which
  // belong to the next civil year, as the following line adds.
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {int(y), m, d};
}

// Adding 7 before the second modulo keeps the result in 0..6 for dates before 1970, where % gives
// a negative remainder.
int CivilDate::weekday() const {
  // 1970-01-01 was a Thursday (4).
  return int(((to_days() + 4) % 7 + 7) % 7);
}

CivilDate CivilDate::add_months(int n) const {
  const std::int64_t total = std::int64_t(year) * 12 + (month - 1) + n;
  // This is floor division for negative totals: year 0, month 1 with n = -1 gives total -1, y = -1
  // and m = 12.
  const std::int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
  const int m = int(total - y * 12) + 1;
  const int last = days_in_month(int(y), m);
  // Clamps the day, so 2024-01-31 plus one month gives 2024-02-29.
  return {int(y), m, day > last ? last : day};
}

bool CivilDate::valid() const {
  return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

CivilDate CivilDate::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

int months_between(const CivilDate& a, const CivilDate& b) {
  // Days are ignored, so 2024-01-31 to 2024-02-01 counts as 1.
  return (b.year - a.year) * 12 + (b.month - a.month);
}

}  // namespace velmora::ui
