/*
 * Parses style text: declaration lists split on ';' and ':', paints (colours, none, currentColor,
 * and url(#id) with an optional fallback), and opacities. compute_style folds an element's
 * declarations over a copy of its parent's style. Declarations are applied in order, so a later
 * one for the same property wins, and a value that fails to parse leaves the property as it was.
 */
#include "ui/svg/svg_style.h"

#include <algorithm>
#include <cctype>

#include "ui/svg/svg_color.h"

namespace velmora::ui::svg {

namespace {

// The names is_style_property accepts, matched case-sensitively.
constexpr std::string_view kProperties[] = {
    "color",           "display",        "fill",         "fill-opacity", "fill-rule",
    "opacity",         "stop-color",     "stop-opacity", "stroke",       "stroke-linecap",
    "stroke-linejoin", "stroke-opacity", "stroke-width", "visibility"};

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps bytes of 0x80 and above valid for std::tolower.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A number or percentage, clamped to 0..1.
std::optional<double> parse_opacity(std::string_view s) {
  s = trim(s);
  bool percent = !s.empty() && s.back() == '%';
  if (percent) s.remove_suffix(1);
  auto v = parse_number(s);
  if (!v) return std::nullopt;
  // "50%" gives 0.5, "1.5" clamps to 1 and "-2" to 0.
  return std::clamp(percent ? *v / 100 : *v, 0.0, 1.0);
}

// A colour or currentColor, for fallbacks and plain paints.
bool parse_simple_paint(std::string_view s, PaintSpec::Kind& kind, Color& color) {
  // Keywords are compared lowercased, while parse_color gets the original text.
  std::string l = lower(trim(s));
  if (l == "none") {
    kind = PaintSpec::Kind::kNone;
    return true;
  }
  if (l == "currentcolor") {
    kind = PaintSpec::Kind::kCurrentColor;
    return true;
  }
  if (auto c = parse_color(s)) {
    kind = PaintSpec::Kind::kColor;
    color = *c;
    return true;
  }
  return false;
}

}  // namespace

std::optional<PaintSpec> parse_paint(std::string_view text) {
  std::string_view s = trim(text);
  PaintSpec p;
  // The "url(" prefix is matched case-sensitively.
  if (s.substr(0, 4) == "url(") {
    std::size_t close = s.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view ref = trim(s.substr(4, close - 4));
    // Strips matching quotes, so url('#g') and url("#g") both give #g.
    if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
      ref = ref.substr(1, ref.size() - 2);
    if (ref.empty() || ref[0] != '#') return std::nullopt;  // only references into the document
    p.kind = PaintSpec::Kind::kUrl;
    p.url_id = std::string(ref.substr(1));
    std::string_view rest = trim(s.substr(close + 1));
    // Text after ')' is the fallback: "url(#g) red" sets a red colour fallback. A fallback that
    // does not parse rejects the whole paint.
    if (!rest.empty() && !parse_simple_paint(rest, p.fallback, p.fallback_color)) {
      return std::nullopt;
    }
    return p;
  }
  if (!parse_simple_paint(s, p.kind, p.color)) return std::nullopt;
  return p;
}

bool is_style_property(std::string_view name) {
  return std::find(std::begin(kProperties), std::end(kProperties), name) != std::end(kProperties);
}

void parse_declarations(std::string_view text, Declarations& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A last declaration without ';' is still read; a piece without ':' is skipped.
    std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view decl = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    // Names are lowercased to match the comparisons below; values keep their case.
    std::string name = lower(trim(decl.substr(0, colon)));
    std::string_view value = trim(decl.substr(colon + 1));
    std::size_t bang = value.find('!');
    // Everything from '!' is dropped: "red !important" becomes "red".
    if (bang != std::string_view::npos) value = trim(value.substr(0, bang));
    if (name.empty() || value.empty()) continue;
    out.emplace_back(std::move(name), std::string(value));
  }
}

ComputedStyle compute_style(const ComputedStyle& parent, const Declarations& declarations) {
  // Starting from the parent carries over the inherited properties; the four non-inherited ones
  // are then reset to their initial values.
  ComputedStyle s = parent;
  const ComputedStyle initial;
  s.opacity = initial.opacity;
  s.display = initial.display;
  s.stop_color = initial.stop_color;
  s.stop_opacity = initial.stop_opacity;
  for (const auto& [name, raw] : declarations) {
    std::string_view v = trim(raw);
    if (v == "inherit") {
      if (name == "opacity") s.opacity = parent.opacity;
      if (name == "display") s.display = parent.display;
      if (name == "stop-color") s.stop_color = parent.stop_color;
      if (name == "stop-opacity") s.stop_opacity = parent.stop_opacity;
      continue;  // the inherited properties already hold the parent's value
    }
    // Lowercased copy for keyword comparisons.
    std::string l = lower(v);
    if (name == "fill") {
      if (auto p = parse_paint(v)) s.fill = *p;
    } else if (name == "stroke") {
      if (auto p = parse_paint(v)) s.stroke = *p;
    } else if (name == "fill-opacity") {
      if (auto o = parse_opacity(v)) s.fill_opacity = *o;
    } else if (name == "stroke-opacity") {
      if (auto o = parse_opacity(v)) s.stroke_opacity = *o;
    } else if (name == "opacity") {
      if (auto o = parse_opacity(v)) s.opacity = *o;
    } else if (name == "stop-opacity") {
      if (auto o = parse_opacity(v)) s.stop_opacity = *o;
    } else if (name == "stop-color") {
      if (l == "currentcolor") {
        // Resolved now with the colour set so far, so a color declaration must come earlier in the
        // list to count; black when none is set.
        s.stop_color = s.color.value_or(colors::kBlack);
      } else if (auto c = parse_color(v)) {
        s.stop_color = *c;
      }
    } else if (name == "color") {
      if (auto c = parse_color(v)) s.color = *c;
    } else if (name == "fill-rule") {
      if (l == "evenodd") s.fill_rule = Path::FillRule::kEvenOdd;
      if (l == "nonzero") s.fill_rule = Path::FillRule::kNonZero;
    } else if (name == "stroke-width") {
      // Negative widths are ignored.
      if (auto len = parse_length(v); len && len->value >= 0) s.stroke_width = *len;
    } else if (name == "stroke-linecap") {
      if (l == "butt") s.stroke_cap = StrokeCap::kButt;
      if (l == "round") s.stroke_cap = StrokeCap::kRound;
      if (l == "square") s.stroke_cap = StrokeCap::kSquare;
    } else if (name == "stroke-linejoin") {
      // miter-clip and arcs are drawn as plain miter joins.
      if (l == "miter" || l == "miter-clip" || l == "arcs") s.stroke_join = StrokeJoin::kMiter;
      if (l == "round") s.stroke_join = StrokeJoin::kRound;
      if (l == "bevel") s.stroke_join = StrokeJoin::kBevel;
    } else if (name == "display") {
      // Any value other than none turns display on.
      s.display = l != "none";
    } else if (name == "visibility") {
      if (l == "visible") s.visible = true;
      // Unknown values leave visibility unchanged.
      if (l == "hidden" || l == "collapse") s.visible = false;
    }
  }
  return s;
}

}  // namespace velmora::ui::svg
