// A calendar date without a time or a zone: year, month (1..12) and day (1..31) in the proleptic
// Gregorian calendar with astronomical year numbering (year 0 exists, year -1 is before it), so
// the arithmetic holds for every year the pickers offer (-9999..9999) and far beyond.
#pragma once

#include <compare>
#include <cstdint>

namespace velmora::ui {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  // Days since 1970-01-01 (negative before it).
  std::int64_t to_days() const;
  static CivilDate from_days(std::int64_t days);

  // 0 = Sunday .. 6 = Saturday.
  int weekday() const;
  CivilDate add_days(std::int64_t n) const { return from_days(to_days() + n); }
  // The same day `n` months later (or earlier), cut to the last day of a shorter month.
  CivilDate add_months(int n) const;
  // The first day of this date's month.
  CivilDate first_of_month() const { return {year, month, 1}; }
  // True when month and day exist in the year.
  bool valid() const;

  // The date on this computer's clock, in its local time zone.
  static CivilDate today();

  auto operator<=>(const CivilDate&) const = default;
};

bool is_leap_year(int year);
// 28..31; 0 for a month outside 1..12.
int days_in_month(int year, int month);
// Months from `a`'s month to `b`'s month (positive when b is later).
int months_between(const CivilDate& a, const CivilDate& b);

}  // namespace velmora::ui
