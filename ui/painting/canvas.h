// The canvas render objects paint on: C++ values over the platform table's drawing commands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/color.h"
#include "ui/painting/gradient.h"
#include "ui/painting/platform_table.h"

namespace velmora::ui {

class Paragraph;
class Image;

enum class PaintingStyle { kFill, kStroke };
// StrokeCap and StrokeJoin reach the table as their underlying integers, so reordering these
// enumerators changes what is drawn.
enum class StrokeCap { kButt, kRound, kSquare };
enum class StrokeJoin { kMiter, kRound, kBevel };

// Drawing parameters that Canvas converts on each call; the gradient fields are read only when the
// gradient has at least two colours.
struct Paint {
  Color color = colors::kBlack;
  PaintingStyle style = PaintingStyle::kFill;
  double stroke_width = 0;
  StrokeCap stroke_cap = StrokeCap::kButt;
  StrokeJoin stroke_join = StrokeJoin::kMiter;
  bool anti_alias = true;
  // A gradient is laid over `shader_rect` (the box it belongs to).
  std::optional<Gradient> gradient;
  Rect shader_rect;
  int filter_quality = 1;

  // Aggregate initialisation sets only the colour and every other field keeps its default, so
  // fill(c) gives a filled, anti-aliased paint.
  static Paint fill(Color c) { return Paint{c}; }
  static Paint stroke(Color c, double width) {
    Paint p{c};
    p.style = PaintingStyle::kStroke;
    p.stroke_width = width;
    return p;
  }
};

// Records a path for the table as a verb list and a point list; the building calls return the path
// so they can be chained.
class Path {
 public:
  enum class FillRule { kNonZero, kEvenOdd };
  Path& move_to(double x, double y);
  Path& line_to(double x, double y);
  Path& quad_to(double cx, double cy, double x, double y);
  Path& cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
  Path& close();
  Path& add_rect(const Rect& r);
  void set_fill_rule(FillRule r) { fill_rule_ = r; }
  bool empty() const { return verbs_.empty(); }
  vui_path view() const;

 private:
  // One entry per path command; each command adds zero to three entries to points_, as set out at
  // Path::move_to.
  std::vector<std::uint8_t> verbs_;
  std::vector<vui_point> points_;
  FillRule fill_rule_ = FillRule::kNonZero;
};

// Wraps a table canvas handle and keeps a pointer to the api table, so that table must outlive the
// canvas.
class Canvas {
 public:
  Canvas(vui_canvas* c, const vui_canvas_api& api) : c_(c), api_(&api) {}

  void save() { api_->save(c_); }
  void save_layer_alpha(const std::optional<Rect>& bounds, int alpha);
  void restore() { api_->restore(c_); }
  void translate(double dx, double dy) { api_->translate(c_, float(dx), float(dy)); }
  void scale(double sx, double sy) { api_->scale(c_, float(sx), float(sy)); }
  void rotate(double radians) { api_->rotate(c_, float(radians)); }
  void transform(const Matrix& m);
  void clip_rect(const Rect& r, bool anti_alias = false);
  void clip_rrect(const RRect& r, bool anti_alias = true);
  void draw_rect(const Rect& r, const Paint& p);
  void draw_rrect(const RRect& r, const Paint& p);
  void draw_circle(Offset c, double radius, const Paint& p);
  void draw_oval(const Rect& r, const Paint& p);
  void draw_line(Offset a, Offset b, const Paint& p);
  void draw_path(const Path& path, const Paint& p);
  void draw_shadow(const RRect& r, Color color, double blur_sigma);
  void draw_image_rect(const Image& image, const Rect& src, const Rect& dst, const Paint& p);
  void draw_paragraph(const Paragraph& paragraph, Offset at);

 private:
  struct PaintHolder;
  vui_canvas* c_;
  const vui_canvas_api* api_;
};

// Narrow each double coordinate to float.
vui_rect to_vui(const Rect& r);
vui_rrect to_vui(const RRect& r);

}  // namespace velmora::ui
