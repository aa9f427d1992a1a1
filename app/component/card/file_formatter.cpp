#include "component/card/file_formatter.h"

#include <array>
#include <cmath>

namespace velmora::app::FileFormatter {
namespace {

constexpr std::array<const char*, 5> kUnits = {"B", "kB", "MB", "GB", "TB"};

// "#,##0.#": thousands grouped by ",", one decimal at most, none when it is zero.
std::string grouped(double value) {
  const auto tenths = static_cast<int64_t>(std::llround(value * 10));
  const std::string digits = std::to_string(tenths / 10);
  std::string whole;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) whole += ',';
    whole += digits[i];
  }
  if (tenths % 10 != 0) whole += "." + std::to_string(tenths % 10);
  return whole;
}

}  // namespace

std::string readableFileSize(int64_t bytes) {
  if (bytes < 1) return "0";
  // The unit by repeated division rather than by logarithms, which land a hair under an exact
  // power of 1024 and would pick the smaller unit.
  std::size_t unit = 0;
  double value = static_cast<double>(bytes);
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  return grouped(value) + kUnits[unit];
}

}  // namespace velmora::app::FileFormatter
