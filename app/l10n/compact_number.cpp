#include "l10n/compact_number.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace velmora::app {
namespace {

struct Unit {
  double size;
  const char* suffix;
};

// Units from the largest down; a count below the last unit is written whole.
constexpr std::array<Unit, 4> kEnglish{{{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}}};
constexpr std::array<Unit, 3> kChinese{{{1e12, "万亿"}, {1e8, "亿"}, {1e4, "万"}}};

template <std::size_t N>
std::string format(std::int64_t value, const std::array<Unit, N>& units) {
  const bool negative = value < 0;
  // Magnitude as a double is exact enough for a display text, also for INT64_MIN.
  const double magnitude = negative ? -double(value) : double(value);
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < N; ++i) {
    if (magnitude < units[i].size) continue;
    double scaled = magnitude / units[i].size;
    // One decimal below 10 units, whole units above; a value that rounds up to the next unit
    // (999.95K) moves to it.
    double rounded = scaled < 10 ? std::round(scaled * 10) / 10 : std::round(scaled);
    if (i > 0 && rounded * units[i].size >= units[i - 1].size) {
      rounded = std::round(magnitude / units[i - 1].size * 10) / 10;
      char buf[48];
      std::snprintf(buf, sizeof buf, "%g%s", rounded, units[i - 1].suffix);
      return out + buf;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, rounded < 10 ? "%.1f" : "%.0f", rounded);
    std::string number = buf;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0) {
      number.resize(number.size() - 2);
    }
    return out + number + units[i].suffix;
  }
  return std::to_string(value);
}

}  // namespace

std::string compactNumber(std::int64_t value, std::string_view locale) {
  if (locale.substr(0, 2) == "zh") return format(value, kChinese);
  return format(value, kEnglish);
}

}  // namespace velmora::app
