/*
 * Converts between milliseconds since the Unix epoch and ISO 8601 UTC text. Both directions go
 * through day counts computed by the civil-calendar helpers. isoFromMillis splits a timestamp into
 * whole days plus milliseconds within the day, using floor division. millisFromIso parses each
 * field by position, validates ranges, and subtracts any zone offset to get UTC.
 */
#include "time_text.h"

#include <chrono>
#include <cstdio>

namespace velmora::common {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is shifted so it starts in March, which puts the leap day last. For 1970-01-01, y
  // becomes 1969, era is 4, yoe is 369, doy is 306 and doe is 135080, so the result is 4*146097 +
  // 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  // 146097 is the number of days in a 400-year Gregorian cycle. Negative day counts are floored to
  // the previous era so that doe stays non-negative.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

int64_t floorDiv(int64_t a, int64_t b) {
  // Rounds toward negative infinity instead of toward zero. floorDiv(-1, 86400000) is -1, so rest
  // becomes 86399999 and the text reads 23:59:59.999 of the previous day.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool digits(std::string_view text, size_t pos, size_t count, int& out) {
  // Fails when the span runs past the end or holds a non-digit. On failure `out` may hold a
  // partial value.
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoFromMillis(int64_t millis) {
  constexpr int64_t kMin = -62167219200000;  // 0000-01-01T00:00:00Z
  constexpr int64_t kMax = 253402300799999;  // 9999-12-31T23:59:59.999Z
  // Clamping keeps the year at four digits, so the buffer and the %04d width always fit.
  if (millis < kMin) millis = kMin;
  if (millis > kMax) millis = kMax;
  int64_t days = floorDiv(millis, 86400000);
  int64_t rest = millis - days * 86400000;
  int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(y), m, d,
                static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

std::optional<int64_t> millisFromIso(std::string_view t) {
  int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
  // The size check follows the first digits() call because digits() checks its own bounds. Indexes
  // 4 and 7 are read only after size() >= 10 is known.
  if (!digits(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !digits(t, 5, 2, mo) || t[7] != '-' ||
      !digits(t, 8, 2, d))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  size_t pos = 10;
  // The time part is optional. A bare date leaves hours, minutes, seconds and milliseconds at 0,
  // which is midnight UTC.
  if (pos < t.size() && (t[pos] == 'T' || t[pos] == ' ')) {
    if (!digits(t, pos + 1, 2, h) || pos + 3 >= t.size() || t[pos + 3] != ':' ||
        !digits(t, pos + 4, 2, mi))
      return std::nullopt;
    pos += 6;
    if (pos < t.size() && t[pos] == ':') {
      if (!digits(t, pos + 1, 2, s)) return std::nullopt;
      pos += 3;
      if (pos < t.size() && (t[pos] == '.' || t[pos] == ',')) {
        ++pos;
        // Fraction digits are weighted 100, 10, 1, and any further digits get weight 0 and are
        // dropped. ".5" gives 500, and ".12345" gives 123.
        int scale = 100;
        size_t start = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
          ms += (t[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    // This range check runs only when a time part is present.
    if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  }
  int64_t offset = 0;
  if (pos < t.size()) {
    // A zone must end the text. "Z" must be the last character, and an offset must be exactly six
    // characters long.
    if (t[pos] == 'Z' && pos + 1 == t.size()) {
      pos += 1;
    } else if ((t[pos] == '+' || t[pos] == '-') && pos + 6 == t.size() && t[pos + 3] == ':') {
      int oh, om;
      if (!digits(t, pos + 1, 2, oh) || !digits(t, pos + 4, 2, om)) return std::nullopt;
      // The offset is subtracted below, so "T10:00+02:00" yields 08:00 UTC.
      offset = (oh * 60 + om) * 60000LL * (t[pos] == '+' ? 1 : -1);
      pos = t.size();
    } else {
      return std::nullopt;
    }
  }
  int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  return days * 86400000 + ((h * 60LL + mi) * 60 + s) * 1000 + ms - offset;
}

}  // namespace velmora::common
