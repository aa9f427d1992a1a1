// Styling properties of SVG elements: the declarations an element carries (presentation
// attributes, then stylesheet rules, then its style attribute; later ones win) and the computed
// style made from them and the parent's, with the inheritance rules of each property.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/painting/canvas.h"
#include "ui/painting/color.h"
#include "ui/svg/svg_values.h"

namespace velmora::ui::svg {

// A paint as written: its gradient reference is looked up when the shape is built.
struct PaintSpec {
  enum class Kind { kNone, kColor, kCurrentColor, kUrl };
  Kind kind = Kind::kNone;
  Color color;
  std::string url_id;  // kUrl: the id after '#'
  // kUrl: used when the reference finds nothing (none when not given).
  Kind fallback = Kind::kNone;
  Color fallback_color;
};
std::optional<PaintSpec> parse_paint(std::string_view text);

using Declarations = std::vector<std::pair<std::string, std::string>>;

// Whether `name` is a property this reader styles with (so an attribute of that name counts).
bool is_style_property(std::string_view name);
// "fill: red; stroke-width: 2" into declarations ("!important" is dropped).
void parse_declarations(std::string_view text, Declarations& out);

struct ComputedStyle {
  // Inherited.
  PaintSpec fill{PaintSpec::Kind::kColor, colors::kBlack};
  double fill_opacity = 1;
  Path::FillRule fill_rule = Path::FillRule::kNonZero;
  PaintSpec stroke;
  double stroke_opacity = 1;
  Length stroke_width{1, Length::Unit::kNumber};
  StrokeCap stroke_cap = StrokeCap::kButt;
  StrokeJoin stroke_join = StrokeJoin::kMiter;
  std::optional<Color> color;  // what currentColor means; unset: the painter's colour
  bool visible = true;
  // Not inherited.
  double opacity = 1;
  bool display = true;
  Color stop_color = colors::kBlack;
  double stop_opacity = 1;
};

// The style of an element with `declarations`, inside an element styled `parent`. Values that
// do not parse are ignored; "inherit" takes the parent's value.
ComputedStyle compute_style(const ComputedStyle& parent, const Declarations& declarations);

}  // namespace velmora::ui::svg
