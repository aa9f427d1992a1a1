// The drawing model of a parsed SVG document: a tree of groups and shapes with every style
// already resolved (inheritance, presentation attributes, style attributes, gradient
// references), so painting it is a plain walk. Only `currentColor` without a `color` in the
// document is left open; the painter takes it from its caller.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"
#include "ui/painting/color.h"
#include "ui/painting/gradient.h"
#include "ui/svg/svg_path.h"

namespace velmora::ui::svg {

struct GradientStop {
  double offset = 0;  // 0..1, never below the previous stop's
  Color color;        // stop-opacity already in its alpha
  bool operator==(const GradientStop&) const = default;
};

struct SvgGradient {
  enum class Kind { kLinear, kRadial };
  Kind kind = Kind::kLinear;
  // Coordinates are fractions of the shape's bounding box, or user units of the shape.
  bool bounding_box_units = true;
  Matrix transform;  // gradientTransform
  TileMode spread = TileMode::kClamp;
  Offset start{0, 0}, end{1, 0};  // linear
  Offset center{0.5, 0.5};        // radial (the focal point is taken to be the centre)
  double radius = 0.5;
  std::vector<GradientStop> stops;
};

struct SvgPaint {
  enum class Kind { kNone, kColor, kCurrentColor, kGradient };
  Kind kind = Kind::kNone;
  Color color;
  std::shared_ptr<const SvgGradient> gradient;
  bool is_none() const { return kind == Kind::kNone; }
};

struct SvgShape {
  PathData path;
  Path::FillRule fill_rule = Path::FillRule::kNonZero;
  SvgPaint fill;
  double fill_opacity = 1;
  SvgPaint stroke;
  double stroke_opacity = 1;
  double stroke_width = 1;
  StrokeCap stroke_cap = StrokeCap::kButt;
  StrokeJoin stroke_join = StrokeJoin::kMiter;
  bool visible = true;  // visibility: hidden shapes take part in nothing but stay in the tree
};

struct SvgNode {
  enum class Kind { kGroup, kShape };
  Kind kind = Kind::kGroup;
  Matrix transform;               // from this node's coordinates to its parent's
  double opacity = 1;             // the node as a whole (a group is composited once)
  std::vector<SvgNode> children;  // groups
  SvgShape shape;                 // shapes
};

// How a viewBox is fitted into its viewport (preserveAspectRatio).
struct AspectRatio {
  enum class Align { kNone, kMin, kMid, kMax };
  Align x = Align::kMid, y = Align::kMid;  // both kNone for "none"
  bool slice = false;                      // false: meet
  bool operator==(const AspectRatio&) const = default;
};

// The transform that maps `view_box` into `viewport`.
Matrix view_box_transform(const Rect& view_box, const AspectRatio& aspect, const Rect& viewport);

struct SvgDocument {
  Size size;  // the picture's own size in pixels (width/height, else the viewBox's)
  std::optional<Rect> view_box;
  AspectRatio aspect;
  SvgNode root;  // in viewBox coordinates
};

}  // namespace velmora::ui::svg
