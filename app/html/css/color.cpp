/*
 * Turns one CSS value term into a packed ARGB colour: parse_color picks by term kind, handing
 * functions to rgb or hsl, hex terms to hex, and the two colour keywords to fixed results. rgb and
 * hsl first drop operator terms through params, so comma-separated and slash-separated forms both
 * reach them as three or four positional values, with alpha_of reading the fourth. Every failure
 * returns an empty optional and nothing is reported.
 */
#include "html/css/color.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::css {
namespace {

// Only a is folded to lower case; its callers pass a lower-case word as b.
bool ieq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<const Term*> params(const Term& fn) {
  std::vector<const Term*> out;
  for (const auto& a : fn.args) {
    if (a.kind != TermKind::kOperator) out.push_back(&a);
  }
  return out;
}

// Rounds up, then clamps to a byte: 127.5 gives 128, 300 gives 255 and -4 gives 0.
std::uint32_t to_byte_ceil(double v) {
  return static_cast<std::uint32_t>(std::clamp(std::ceil(v), 0.0, 255.0));
}

// Alpha from a number or a percentage, clamped to 0..1.
std::optional<double> alpha_of(const std::vector<const Term*>& p) {
  if (p.size() < 4) return 1.0;
  const Term& a = *p[3];
  if (a.kind == TermKind::kNumber) return std::clamp(a.number, 0.0, 1.0);
  if (a.kind == TermKind::kPercentage) return std::clamp(a.number / 100, 0.0, 1.0);
  return std::nullopt;
}

std::optional<Color> rgb(const Term& fn) {
  auto p = params(fn);
  if (p.size() < 3) return std::nullopt;
  std::uint32_t channel[3];
  for (int i = 0; i < 3; ++i) {
    const Term& t = *p[static_cast<std::size_t>(i)];
    if (t.kind == TermKind::kNumber) {
      channel[i] = to_byte_ceil(t.number);
    } else if (t.kind == TermKind::kPercentage) {
      // Percentages scale to 0..255 before rounding up: 50% is 127.5 and becomes 128.
      channel[i] = to_byte_ceil(t.number / 100 * 255);
    } else {
      return std::nullopt;
    }
  }
  auto alpha = alpha_of(p);
  if (!alpha) return std::nullopt;
  Color c;
  // A missing alpha counts as 1 and puts 0xFF in the top byte.
  c.argb = to_byte_ceil(*alpha * 255) << 24 | channel[0] << 16 | channel[1] << 8 | channel[2];
  return c;
}

std::optional<Color> hsl(const Term& fn) {
  auto p = params(fn);
  if (p.size() < 3) return std::nullopt;
  const Term& h = *p[0];
  double hue;
  if (h.kind == TermKind::kNumber) {
    hue = h.number;
  } else if (h.kind == TermKind::kDimension && h.unit == "deg") {
    hue = h.number;
  } else if (h.kind == TermKind::kDimension && h.unit == "rad") {
    hue = h.number * 57.29577951308232;
  } else if (h.kind == TermKind::kDimension && h.unit == "grad") {
    hue = h.number * 0.9;
  } else if (h.kind == TermKind::kDimension && h.unit == "turn") {
    hue = h.number * 360;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(hue)) return std::nullopt;
  // Negative hues are lifted by whole turns and then reduced mod 360: -30 gives 330, and 390 gives
  // 30.
  if (hue < 0) hue += 360 * std::ceil(-hue / 360);
  hue = std::fmod(hue, 360);
  if (p[1]->kind != TermKind::kPercentage || p[2]->kind != TermKind::kPercentage) {
    return std::nullopt;
  }
  const double s = std::clamp(p[1]->number / 100, 0.0, 1.0);
  const double l = std::clamp(p[2]->number / 100, 0.0, 1.0);
  auto alpha = alpha_of(p);
  if (!alpha) return std::nullopt;
  // The usual chroma form of the conversion.
  const double chroma = (1 - std::fabs(2 * l - 1)) * s;
  const double sector = hue / 60;
  const double x = chroma * (1 - std::fabs(std::fmod(sector, 2) - 1));
  double r = 0, g = 0, b = 0;
  // For hsl(120, 100%, 50%), chroma is 1, sector is 2 and x is 0, so g gets chroma, m is 0 and the
  // result is 0xFF00FF00.
  if (sector < 1)
    r = chroma, g = x;
  else if (sector < 2)
    r = x, g = chroma;
  else if (sector < 3)
    g = chroma, b = x;
  else if (sector < 4)
    g = x, b = chroma;
  else if (sector < 5)
    r = x, b = chroma;
  else
    r = chroma, b = x;
  const double m = l - chroma / 2;
  const auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::round(v * 255), 0.0, 255.0));
  };
  Color c;
  c.argb = to_byte_ceil(*alpha * 255) << 24 | byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
  return c;
}

std::optional<Color> hex(std::string_view digits) {
  std::uint32_t v = 0;
  for (char ch : digits) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      return std::nullopt;
    // Digits accumulate most significant first, so "f80" gives 0xf80; a run longer than eight
    // digits wraps but ends in the default case.
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  const auto dbl = [](std::uint32_t nibble) { return nibble << 4 | nibble; };
  Color c;
  switch (digits.size()) {
    case 3:
      // Each nibble is doubled: for f80 the channels become FF, 88 and 00, giving 0xFFFF8800.
      c.argb = 0xFF000000u | dbl(v >> 8) << 16 | dbl((v >> 4) & 0xF) << 8 | dbl(v & 0xF);
      return c;
    case 4:
      // Four digits are RGBA, so the last nibble becomes the alpha byte.
      c.argb =
          dbl(v & 0xF) << 24 | dbl(v >> 12) << 16 | dbl((v >> 8) & 0xF) << 8 | dbl((v >> 4) & 0xF);
      return c;
    case 6:
      c.argb = 0xFF000000u | v;
      return c;
    case 8:
      // Eight digits are RRGGBBAA: the low byte moves to the top and the colour shifts down one
      // byte.
      c.argb = (v & 0xFF) << 24 | v >> 8;
      return c;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Color> parse_color(const Term& term) {
  switch (term.kind) {
    case TermKind::kFunction:
      // Function names are matched case-sensitively here, unlike the keywords below.
      if (term.text == "rgb" || term.text == "rgba") return rgb(term);
      if (term.text == "hsl" || term.text == "hsla") return hsl(term);
      return std::nullopt;
    case TermKind::kHexColor:
      return hex(term.text);
    case TermKind::kIdent:
      // currentcolor leaves argb at zero and sets the flag for later resolution; transparent is
      // zero with alpha zero.
      if (ieq(term.text, "currentcolor")) return Color{0, true};
      if (ieq(term.text, "transparent")) return Color{0, false};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace velmora::css
