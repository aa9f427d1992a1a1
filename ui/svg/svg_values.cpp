/*
 * Scans SVG attribute text: whitespace and comma skipping, a number scanner that moves the shared
 * position only on success, and whole-value, list and length parsers built on it. Length pairs a
 * scanned number with an exact unit suffix, and resolve converts it to user units at 96 per inch.
 */
#include "ui/svg/svg_values.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velmora::ui::svg {

bool is_svg_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void skip_spaces(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && is_svg_space(s[pos])) ++pos;
}

void skip_separator(std::string_view s, std::size_t& pos) {
  skip_spaces(s, pos);
  if (pos < s.size() && s[pos] == ',') {
    ++pos;
    skip_spaces(s, pos);
  }
}

std::string_view trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && is_svg_space(s[a])) ++a;
  while (b > a && is_svg_space(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Works on a local copy p, so a failed scan leaves pos where it was. The sign is read apart and
// applied last: "-1.5e3px" gives body "1.5e3", converts it to 1500, returns -1500 and leaves pos
// at 'p'.
std::optional<double> scan_number(std::string_view s, std::size_t& pos) {
  std::size_t p = pos;
  skip_spaces(s, p);
  auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  std::size_t body = p;
  bool any = false;
  while (digit(p)) {
    ++p;
    any = true;
  }
  // A dot starts a fraction only when a digit follows, and only one dot is taken, so ".5.5" stops
  // before the second dot.
  if (p < s.size() && s[p] == '.' && digit(p + 1)) {
    ++p;
    while (digit(p)) ++p;
    any = true;
  } else if (any && p < s.size() && s[p] == '.') {
    ++p;  // "1." is a number
  }
  if (!any) return std::nullopt;
  // An exponent only counts with digits after it, so "1em" stays a number and a unit.
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t e = p + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (digit(e)) {
      p = e;
      while (digit(p)) ++p;
    }
  }
  // from_chars takes neither a leading '+' nor a bare trailing '.', so copy what it needs.
  std::string text(s.substr(body, p - body));
  if (!text.empty() && text.back() == '.') text.pop_back();
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // HUGE_VAL is not finite, so the check below turns this case into failure too.
    v = HUGE_VAL;
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  pos = p;
  return negative ? -v : v;
}

std::optional<double> parse_number(std::string_view s) {
  std::size_t pos = 0;
  auto v = scan_number(s, pos);
  skip_spaces(s, pos);
  // Trailing spaces are allowed, but anything else after the number fails, as in "3px".
  if (!v || pos != s.size()) return std::nullopt;
  return v;
}

std::vector<double> parse_number_list(std::string_view s) {
  std::vector<double> out;
  std::size_t pos = 0;
  while (true) {
    skip_spaces(s, pos);
    auto v = scan_number(s, pos);
    // After a number, skip_separator eats only one comma, so in "1,,2" the scan fails at the
    // second comma and the list is just {1}.
    if (!v) break;
    out.push_back(*v);
    skip_separator(s, pos);
  }
  return out;
}

double Length::resolve(double percent_base, double font_size) const {
  switch (unit) {
    case Unit::kNumber:
    case Unit::kPx:
      return value;
    case Unit::kPercent:
      return value / 100 * percent_base;
    case Unit::kEm:
      return value * font_size;
    case Unit::kEx:
      return value * font_size / 2;
    case Unit::kPt:
      // At 96 user units per inch, 12pt is 12 × 96 / 72 = 16, and one pica is 16.
      return value * 96 / 72;
    case Unit::kPc:
      return value * 16;
    case Unit::kMm:
      return value * 96 / 25.4;
    case Unit::kCm:
      return value * 96 / 2.54;
    case Unit::kIn:
      return value * 96;
  }
  return value;
}

std::optional<Length> parse_length(std::string_view s) {
  s = trim(s);
  std::size_t pos = 0;
  auto v = scan_number(s, pos);
  if (!v) return std::nullopt;
  // What follows the number must equal a unit exactly, case included. After trimming, "10 px"
  // leaves " px" and fails, while a bare "10" matches the empty entry as kNumber.
  std::string_view unit = s.substr(pos);
  static constexpr std::pair<std::string_view, Length::Unit> kUnits[] = {
      {"", Length::Unit::kNumber}, {"px", Length::Unit::kPx}, {"%", Length::Unit::kPercent},
      {"em", Length::Unit::kEm},   {"ex", Length::Unit::kEx}, {"pt", Length::Unit::kPt},
      {"pc", Length::Unit::kPc},   {"mm", Length::Unit::kMm}, {"cm", Length::Unit::kCm},
      {"in", Length::Unit::kIn}};
  for (const auto& [name, u] : kUnits) {
    if (unit == name) return Length{*v, u};
  }
  return std::nullopt;
}

}  // namespace velmora::ui::svg
