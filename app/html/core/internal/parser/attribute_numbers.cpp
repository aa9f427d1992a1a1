/*
 * Reads integer and real attribute values by name from an attribute list. Surrounding white space
 * is trimmed, and any text that is not wholly a number is rejected. Both functions share find and
 * trim and parse with std::from_chars, so signs are handled here before parsing.
 */
#include "html/core/internal/parser/attribute_numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velmora::html {

namespace {

const std::string* find(std::span<const Attribute> attributes, std::string_view name) {
  for (const auto& a : attributes) {
    // The first attribute with the name wins.
    if (a.name == name) return &a.value;
  }
  return nullptr;
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\n\r\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<std::int64_t> tryParseIntFromMap(std::span<const Attribute> attributes,
                                               std::string_view name) {
  const std::string* text = find(attributes, name);
  if (!text) return std::nullopt;
  std::string_view s = trim(*text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A 0x prefix switches to base 16 only when digits follow it; "0x" alone stays base 10 and fails
  // on the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // Parsed as unsigned after the sign is removed, so a second sign, as in "--5", fails.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  // A negative value may reach one past INT64_MAX, which maps to INT64_MIN; anything larger gives
  // none.
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  if (negative) return magnitude == kMax + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> tryParseDoubleFromMap(std::span<const Attribute> attributes,
                                            std::string_view name) {
  const std::string* text = find(attributes, name);
  if (!text) return std::nullopt;
  std::string_view s = trim(*text);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    // A plus followed by a minus is rejected, since from_chars would otherwise read "+-1" as -1.
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Text that from_chars reads as infinity or NaN fails the finiteness test, and out-of-range text
  // fails through ec.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace velmora::html
