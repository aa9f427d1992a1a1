// SVG pictures: the value grammars (path data, transforms, colours), documents parsed and
// painted onto a recording canvas that keeps the device geometry and paints of every draw, the
// SvgPicture widget on the headless platform, and malformed or hostile documents.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "test_ui.h"
#include "ui/gallery/svg_page.h"
#include "ui/svg/render_svg_picture.h"
#include "ui/svg/svg_color.h"
#include "ui/svg/svg_painter.h"
#include "ui/svg/svg_parser.h"
#include "ui/svg/svg_path_data.h"
#include "ui/svg/svg_picture.h"
#include "ui/svg/svg_transform.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui::svg {
namespace {

// Rounds to two decimals and trims trailing zeros and a trailing dot, so 10 prints as "10", 0.5 as
// "0.5" and 1.234 as "1.23". A tiny negative such as -0.001 prints as "-0.00", trims to "-0" and
// is mapped to "0", so expected strings never need a signed zero.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}
// Joins the two trimmed coordinates with a comma, which is the point form used by describe and by
// the expected strings in the tests.
std::string pt(Offset p) {
  return num(p.dx) + "," + num(p.dy);
}

// "M0,0 L10,0 C1,2 3,4 5,6 Q1,1 2,2 Z"
std::string describe(const PathData& p) {
  // Each verb uses its own number of points: a move or line uses one, a quad two, a cubic three
  // and a close none. The index i therefore walks through points in step with verbs, so the points
  // must match the verbs in number.
  std::string s;
  std::size_t i = 0;
  for (PathVerb v : p.verbs) {
    if (!s.empty()) s += " ";
    switch (v) {
      case PathVerb::kMove:
        s += "M" + pt(p.points[i++]);
        break;
      case PathVerb::kLine:
        s += "L" + pt(p.points[i++]);
        break;
      case PathVerb::kQuad:
        s += "Q" + pt(p.points[i]) + " " + pt(p.points[i + 1]);
        i += 2;
        break;
      case PathVerb::kCubic:
        s += "C" + pt(p.points[i]) + " " + pt(p.points[i + 1]) + " " + pt(p.points[i + 2]);
        i += 3;
        break;
      case PathVerb::kClose:
        s += "Z";
        break;
    }
  }
  return s;
}

// ---- a canvas that keeps what reaches the screen -------------------------------------------

struct Drawn {
  // These points have already been mapped through the matrix that was current at the draw, so the
  // bounds below are screen rectangles.
  PathData path;  // in device coordinates
  Rect bounds;
  bool stroke = false;
  // The paint's width is scaled by the square root of the absolute determinant. Under a uniform
  // scale of 10 the determinant is 100, so a width of 0.5 is recorded as 5.
  double width = 0;  // device stroke width
  std::uint32_t color = 0;
  int cap = 0, join = 0, fill_rule = 0;
  // This is the product of every save_layer_alpha still open at the draw, on a 0..255 scale, and
  // it stays 255 when no layer is open.
  int layer_alpha = 255;  // of the enclosing layers together
  bool gradient = false;
  // kind and tile copy the gradient's raw kind and tile mode. They, and the fields below, are set
  // only when the paint carries a gradient.
  int kind = 0, tile = 0;
  Offset start, end, center;  // device
  std::vector<std::uint32_t> colors;
  std::vector<float> stops;
};

// This class fills a vui_canvas_api table with captureless lambdas and passes itself as the opaque
// canvas handle. Each callback casts the handle back with self() and then changes the state stack
// or the lists of draws and clips.
class Recorder {
 public:
  Recorder() {
    // struct_size tells the receiver how large the table is. Callbacks left unset stay null
    // because api_ is value-initialised.
    api_.struct_size = sizeof api_;
    // save copies the top state (matrix and alpha), so that a later restore discards only the
    // changes made after it.
    api_.save = [](vui_canvas* c) { self(c)->stack_.push_back(self(c)->stack_.back()); };
    // The bounds rectangle is ignored. Alphas multiply and truncate: one layer of 128 gives
    // 255*128/255 = 128, and a nested second layer of 128 gives 128*128/255 = 64.
    api_.save_layer_alpha = [](vui_canvas* c, const vui_rect*, uint8_t alpha) {
      State s = self(c)->stack_.back();
      s.alpha = s.alpha * alpha / 255;
      self(c)->stack_.push_back(s);
      // layers counts every layer opened. Tests use it to tell a layer-based opacity from one
      // folded into the paint.
      ++self(c)->layers;
    };
    // restore pops the state pushed by the matching save or save_layer_alpha.
    api_.restore = [](vui_canvas* c) { self(c)->stack_.pop_back(); };
    api_.translate = [](vui_canvas* c, float dx, float dy) {
      // Translate, scale, rotate and concat all right-multiply the current matrix, so every call
      // is composed onto the transform already in place, in the order the calls arrive.
      self(c)->top() = self(c)->top() * Matrix::translation(dx, dy);
    };
    api_.scale = [](vui_canvas* c, float sx, float sy) {
      self(c)->top() = self(c)->top() * Matrix::scaling(sx, sy);
    };
    api_.rotate = [](vui_canvas* c, float r) {
      self(c)->top() = self(c)->top() * Matrix::rotation(r);
    };
    api_.concat = [](vui_canvas* c, const vui_transform* t) {
      // The six fields of vui_transform go straight into Matrix in a-to-f order.
      self(c)->top() = self(c)->top() * Matrix{t->a, t->b, t->c, t->d, t->e, t->f};
    };
    // Only two opposite corners are mapped, so the stored rectangle matches the real clip when the
    // matrix has no rotation or skew. The clip op is ignored, and clips are only recorded: later
    // draws are not cut by them.
    api_.clip_rect = [](vui_canvas* c, const vui_rect* r, int32_t) {
      const Matrix& m = self(c)->top();
      Offset a = m.apply({r->left, r->top}), b = m.apply({r->right, r->bottom});
      self(c)->clips.push_back({a.dx, a.dy, b.dx, b.dy});
    };
    api_.draw_path = [](vui_canvas* c, const vui_path* path, const vui_paint* paint) {
      // The path and paint are read at once inside record, and no pointer into them is kept.
      self(c)->record(*path, *paint);
    };
  }
  // The Recorder's own address is the canvas handle, so the Recorder must outlive the Canvas and
  // must not be moved while the Canvas is in use.
  Canvas canvas() { return Canvas(reinterpret_cast<vui_canvas*>(this), api_); }

  // These are public so tests can read them: the draws in paint order, the device clip rectangles,
  // and the count of layers opened.
  std::vector<Drawn> drawn;
  std::vector<Rect> clips;
  int layers = 0;

 private:
  // One entry per open save. The matrix maps user points to device points, and alpha is the
  // combined layer alpha.
  struct State {
    Matrix m;
    int alpha = 255;
  };
  // This reverses the cast done in canvas(), and it is valid only for handles made by that
  // function.
  static Recorder* self(vui_canvas* c) { return reinterpret_cast<Recorder*>(c); }
  Matrix& top() { return stack_.back().m; }

  // Converts one draw_path call into a Drawn in device coordinates, using the matrix on top of the
  // stack at the moment of the call.
  void record(const vui_path& path, const vui_paint& paint) {
    const Matrix& m = top();
    Drawn d;
    // pi is the index of the first point of the current verb. Each case advances it by the number
    // of points that verb uses.
    int pi = 0;
    for (int v = 0; v < path.verb_count; ++v) {
      // Reads the k-th point of the current verb and maps it to the device at once, so d.path
      // never holds user-space points.
      auto at = [&](int k) { return m.apply({path.points[pi + k].x, path.points[pi + k].y}); };
      switch (path.verbs[v]) {
        case VUI_PATH_MOVE:
          d.path.move_to(at(0));
          pi += 1;
          break;
        case VUI_PATH_LINE:
          d.path.line_to(at(0));
          pi += 1;
          break;
        case VUI_PATH_QUAD:
          d.path.quad_to(at(0), at(1));
          pi += 2;
          break;
        case VUI_PATH_CUBIC:
          d.path.cubic_to(at(0), at(1), at(2));
          pi += 3;
          break;
        // Any verb that is not move, line, quad or cubic is recorded as a close and uses no point.
        default:
          d.path.close();
      }
    }
    d.bounds = d.path.bounds();
    d.stroke = paint.style == VUI_PAINT_STROKE;
    // With a non-uniform scale such as (2, 8), this gives the geometric mean sqrt(16) = 4 times
    // the paint's width.
    d.width = paint.stroke_width * std::sqrt(std::abs(m.determinant()));
    d.color = paint.color;
    d.cap = paint.stroke_cap;
    d.join = paint.stroke_join;
    d.fill_rule = path.fill_rule;
    d.layer_alpha = stack_.back().alpha;
    // The gradient's geometry goes through the same matrix as the path, so tests can compare
    // start, end and centre with screen positions.
    if (const vui_gradient* g = paint.gradient) {
      d.gradient = true;
      d.kind = g->kind;
      d.tile = g->tile_mode;
      d.start = m.apply({g->start.x, g->start.y});
      d.end = m.apply({g->end.x, g->end.y});
      d.center = m.apply({g->center.x, g->center.y});
      d.colors.assign(g->colors, g->colors + g->stop_count);
      // When the gradient has no stops array, stops stays empty while colors still holds
      // stop_count entries.
      if (g->stops) d.stops.assign(g->stops, g->stops + g->stop_count);
    }
    drawn.push_back(std::move(d));
  }

  // The stack starts with one default State at alpha 255, so top() and save work before any save
  // has been made.
  std::vector<State> stack_{State{}};
  vui_canvas_api api_{};
};

// Parses `svg` and paints it at its own size at the origin.
Recorder render(std::string_view svg, Color current = colors::kBlack) {
  // On a parse failure the Recorder comes back empty. The non-fatal EXPECT reports the error, and
  // the caller's size assertions then fail as well.
  Recorder r;
  SvgParseResult parsed = parse_svg(svg);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  if (!parsed.ok()) return r;
  Canvas c = r.canvas();
  // The destination is exactly the document's own size at the origin, so contain with centre
  // alignment neither scales nor moves the picture, and the device coordinates equal the
  // document's.
  paint_svg(c, *parsed.document, Rect::from_offset_size({}, parsed.document->size),
            BoxFit::kContain, Alignment::center(), current);
  return r;
}

std::string source_dir() {
  // The build defines this macro. The data files and app assets are read relative to it.
  return VELMORA_TEST_SOURCE_DIR;
}
std::string read_text(const std::string& path) {
  // A file that cannot be opened gives an empty string. Callers guard against that with
  // ASSERT_FALSE(empty()).
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- grammars ------------------------------------------------------------------------------

TEST(SvgPathData, ReadsTheWholeGrammar) {
  struct Case {
    const char* d;
    const char* path;
  };
  // Some cases worth tracing. Coordinates that follow a move become lines. "1.5.5" is read as two
  // numbers, because the second dot starts a new one. S mirrors the previous second control point
  // (3,4) about (5,6), giving (7,8). T mirrors (5,10) about (10,0), giving (15,-10). An s or t
  // that follows no curve uses the current point as its control. A line after Z starts again from
  // the subpath's start. An arc with a zero radius becomes a line, an arc back to its own start
  // adds nothing, and empty text is a valid, empty path.
  const Case cases[] = {
      {"M10 20 L30 40", "M10,20 L30,40"},
      {"m10 20 l5 5 5 5", "M10,20 L15,25 L20,30"},
      {"M0 0 10 0 10 10z", "M0,0 L10,0 L10,10 Z"},
      {"m1 1 2 2", "M1,1 L3,3"},
      {"M1.5.5-1e1,2", "M1.5,0.5 L-10,2"},
      {"M+1,-.5E1 L 3e-1 4.", "M1,-5 L0.3,4"},
      {"M0,0 H10 V10 h-5 v-5", "M0,0 L10,0 L10,10 L5,10 L5,5"},
      {"M0 0 C 1 2 3 4 5 6 S 9 10 11 12", "M0,0 C1,2 3,4 5,6 C7,8 9,10 11,12"},
      {"M0 0 c1 2 3 4 5 6 s4 4 6 6", "M0,0 C1,2 3,4 5,6 C7,8 9,10 11,12"},
      {"M0 0 s1 1 2 2", "M0,0 C0,0 1,1 2,2"},
      {"M0 0 L5 5 S 8 8 10 10", "M0,0 L5,5 C5,5 8,8 10,10"},
      {"M0 0 Q 5 10 10 0 T 20 0", "M0,0 Q5,10 10,0 Q15,-10 20,0"},
      {"M0 0 q5 10 10 0 t10 0 10 0", "M0,0 Q5,10 10,0 Q15,-10 20,0 Q25,10 30,0"},
      {"M0 0 t10 0", "M0,0 Q0,0 10,0"},
      {"M0 0 L10 0 Z L 5 5", "M0,0 L10,0 Z M0,0 L5,5"},
      {"M0 0 L1 1 z m 5 5 l 1 1", "M0,0 L1,1 Z M5,5 L6,6"},
      {"M0 0 a0 5 0 0 1 10 0", "M0,0 L10,0"},
      {"M0 0 A5 5 0 0 1 0 0",
       "M0"
       ",0"},
      {"  M 0 , 0\n\tL 1 , 1  ", "M0,0 L1,1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Every case must parse with ok set, and the verbs and points must print exactly as expected.
    PathDataResult r = parse_path_data(c.d);
    EXPECT_TRUE(r.ok) << c.d;
    EXPECT_EQ(describe(r.path), c.path) << c.d;
  }
}

TEST(SvgPathData, StopsAtAMistakeKeepingWhatCameBefore) {
  struct Case {
    const char* d;
    const char* path;
    std::size_t offset;
  };
  // error_offset is a byte index into d. In "M0 0 L10" it is 8, the end of the text, where the
  // second coordinate is missing. It is 12 for the X, and 12 again for the large-arc flag "2", the
  // only value that is not 0 or 1. The partly read L10 is dropped, and everything before it is
  // kept.
  const Case cases[] = {
      {"L10 10", "", 0},
      {"10 10", "", 0},
      {"M0 0 L10", "M0,0", 8},
      {"M0 0 L10 10 X 5", "M0,0 L10,10", 12},
      {"M0 0 A1 1 0 2 0 5 5", "M0,0", 12},
      {"M0 0 z 5", "M0,0 Z", 7},
      {"M0 0 L1e 2", "M0,0", 7},
  };
  for (const Case& c : cases) {
    PathDataResult r = parse_path_data(c.d);
    EXPECT_FALSE(r.ok) << c.d;
    EXPECT_EQ(describe(r.path), c.path) << c.d;
    // The offset is checked alongside the kept prefix, so an error must be reported at its first
    // bad character and not later.
    EXPECT_EQ(r.error_offset, c.offset) << c.d;
  }
}

TEST(SvgPathData, ArcsBecomeCubicsOnTheEllipse) {
  // Checks each cubic after the move against a circle. The end point and the curve's value at t =
  // 0.5, given by the Bernstein weights 1/8, 3/8, 3/8, 1/8, must both lie within 0.1% of the
  // radius.
  auto on_circle = [](const PathData& p, Offset centre, double radius) {
    Offset current = p.points[0];
    std::size_t i = 1;
    for (std::size_t v = 1; v < p.verbs.size(); ++v) {
      EXPECT_EQ(p.verbs[v], PathVerb::kCubic);
      Offset c1 = p.points[i], c2 = p.points[i + 1], e = p.points[i + 2];
      Offset mid = current * 0.125 + c1 * 0.375 + c2 * 0.375 + e * 0.125;
      for (Offset q : {e, mid}) {
        EXPECT_NEAR(std::hypot(q.dx - centre.dx, q.dy - centre.dy), radius, radius * 0.001);
      }
      current = e;
      i += 3;
    }
  };
  // Half a circle, clockwise on screen: over the top.
  PathData half = parse_path_data("M0 0 A10 10 0 0 1 20 0").path;
  // The three verbs are the move and two cubics, one per quarter. points[3] ends the first
  // quarter, and with y pointing down, (10,-10) is the top of the circle.
  ASSERT_EQ(half.verbs.size(), 3u);
  EXPECT_EQ(pt(half.points[3]), "10,-10");
  EXPECT_EQ(pt(half.points.back()), "20,0");
  on_circle(half, {10, 0}, 10);
  // Radii too small to reach are grown; the other sweep goes under; compact flags.
  PathData grown = parse_path_data("M0 0a1,1 0 0020,0").path;
  ASSERT_EQ(grown.verbs.size(), 3u);
  EXPECT_EQ(pt(grown.points[3]), "10,10");
  on_circle(grown, {10, 0}, 10);
  // Of the two circles through both points, the large arc with a positive sweep goes round
  // (10, 10): three quarters, in three curves.
  PathData large = parse_path_data("M10 0 A10 10 0 1 1 0 10").path;
  // The move and three cubics, one per quarter of the three-quarter arc.
  EXPECT_EQ(large.verbs.size(), 4u);
  on_circle(large, {10, 10}, 10);
  EXPECT_EQ(pt(large.points.back()), "0,10");
  // A rotated ellipse ends where it was told to.
  PathData rotated = parse_path_data("M0 0 A20 10 30 0 1 30 10").path;
  // With a rotated ellipse only the end point is checked. It must land exactly on the requested
  // (30,10) despite the rounding in the arc.
  EXPECT_EQ(pt(rotated.points.back()), "30,10");
}

TEST(SvgTransform, ReadsTransformLists) {
  struct Case {
    const char* text;
    Offset in, out;
  };
  const Case cases[] = {
      {"translate(10)", {1, 1}, {11, 1}},
      {"translate(10,20) scale(2)", {1, 1}, {12, 22}},
      {"scale(2 3)", {1, 1}, {2, 3}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 10 10)", {10, 0}, {20, 10}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"skewY(45)", {1, 0}, {1, 1}},
      {"matrix(1 0 0 1 5 6)", {0, 0}, {5, 6}},
      {"matrix(0,1,-1,0,0,0),translate(1 0)", {0, 0}, {0, 1}},
      {"  ", {3, 4}, {3, 4}},
  };
  for (const Case& c : cases) {
    auto m = parse_transform(c.text);
    ASSERT_TRUE(m) << c.text;
    // Each case maps one point and compares it after rounding through pt. For "rotate(90 10 10)",
    // (10,0) turns about (10,10) and lands on (20,10). In a list, the right-most transform acts on
    // the point first: translate(1 0) takes (0,0) to (1,0), and the rotation matrix then takes it
    // to (0,1).
    EXPECT_EQ(pt(m->apply(c.in)), pt(c.out)) << c.text;
  }
  // These lists must be rejected: unbalanced parentheses, unknown names, the wrong number of
  // arguments for rotate, scale and matrix, and text left over after a valid list.
  for (const char* bad : {"translate(10", "foo(1)", "rotate(1,2)", "scale()", "matrix(1 2 3)",
                          "translate(1)x", "scale(1 2 3 4 5 6 7)"}) {
    EXPECT_FALSE(parse_transform(bad)) << bad;
  }
}

TEST(SvgColor, ReadsColourValues) {
  struct Case {
    const char* text;
    std::uint32_t argb;
  };
  // Eight- and four-digit hex values are RGBA, so their alpha moves to the top byte: #12345678
  // becomes 0x78123456. Percentages and fractional alphas round to the nearest byte, so 50% and
  // 0.5 both give 0x80. Channels outside the range are clamped (300 to 255, -5 to 0). Names are
  // matched without regard to case, and surrounding spaces are trimmed.
  const Case cases[] = {
      {"#f00", 0xffff0000},
      {"#FF8000", 0xffff8000},
      {"#12345678", 0x78123456},
      {"#f008", 0x88ff0000},
      {"rgb(255, 0, 0)", 0xffff0000},
      {"rgb(100%,50%,0%)", 0xffff8000},
      {"rgba(0,0,255,0.5)", 0x800000ff},
      {"rgb(0 0 255 / 50%)", 0x800000ff},
      {"rgb(300,-5,0)", 0xffff0000},
      {"red", 0xffff0000},
      {"RebeccaPurple", 0xff663399},
      {" white ", 0xffffffff},
      {"transparent", 0x00000000},
      {"yellowgreen", 0xff9acd32},
      {"aliceblue", 0xfff0f8ff},
  };
  for (const Case& c : cases) {
    auto color = parse_color(c.text);
    ASSERT_TRUE(color) << c.text;
    EXPECT_EQ(color->argb, c.argb) << c.text;
  }
  // "none" is refused here, so the caller must handle it before parsing a colour.
  for (const char* bad : {"", "#12", "#ggg", "blurple", "rgb(1,2)", "rgb(1,2,3", "none"}) {
    EXPECT_FALSE(parse_color(bad)) << bad;
  }
}

// ---- documents -----------------------------------------------------------------------------

TEST(SvgDocument, ViewBoxScalesShapesAndStrokeWidths) {
  Recorder r = render(
      "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 20 10'>"
      "<rect x='1' y='1' width='2' height='3' fill='#ff0000' stroke='blue' stroke-width='0.5'/>"
      "</svg>");
  // The fill is drawn before the stroke. The viewBox of 20 by 10 in a 200 by 100 viewport scales
  // by 10, so the rect at (1,1) with size 2 by 3 covers 10..30 by 10..40, and the stroke width of
  // 0.5 becomes 5.
  ASSERT_EQ(r.drawn.size(), 2u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{10, 10, 30, 40}));
  EXPECT_FALSE(r.drawn[0].stroke);
  EXPECT_EQ(r.drawn[0].color, 0xffff0000u);
  EXPECT_TRUE(r.drawn[1].stroke);
  EXPECT_EQ(r.drawn[1].color, 0xff0000ffu);
  EXPECT_DOUBLE_EQ(r.drawn[1].width, 5);
  ASSERT_EQ(r.clips.size(), 1u);
  // The one clip is the viewport in device space.
  EXPECT_EQ(r.clips[0], (Rect{0, 0, 200, 100}));
}

TEST(SvgDocument, PreserveAspectRatioPlacesTheViewBox) {
  struct Case {
    const char* aspect;
    Rect square;
  };
  // The viewport is 100 by 50 and the viewBox 10 by 10. Meet uses the smaller scale of 5, giving a
  // 50 by 50 square that xMid moves to (100-50)/2 = 25. Slice uses the larger scale of 10, giving
  // 100 by 100, and YMax aligns its bottom to 50, so its top is -50. With none, the square is
  // stretched to fill the viewport.
  const Case cases[] = {
      {"", {25, 0, 75, 50}},
      {"xMinYMin", {0, 0, 50, 50}},
      {"xMaxYMid meet", {50, 0, 100, 50}},
      {"xMidYMax slice", {0, -50, 100, 50}},
      {"none", {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    std::string svg = std::string("<svg width='100' height='50' viewBox='0 0 10 10' ") +
                      (*c.aspect ? std::string("preserveAspectRatio='") + c.aspect + "'" : "") +
                      "><rect width='10' height='10'/></svg>";
    Recorder r = render(svg);
    ASSERT_EQ(r.drawn.size(), 1u) << c.aspect;
    EXPECT_EQ(r.drawn[0].bounds, c.square) << c.aspect;
  }
}

TEST(SvgDocument, FitsThePictureIntoABox) {
  SvgParseResult parsed =
      parse_svg("<svg width='20' height='10'><rect width='20' height='10'/></svg>");
  ASSERT_TRUE(parsed.ok());
  struct Case {
    BoxFit fit;
    Alignment alignment;
    Rect drawn;
  };
  // A 20 by 10 picture goes into a 100 by 100 box. Contain scales by 5 and centres 100 by 50 at y
  // 25..75. Cover scales by 10, giving 200 by 100 centred at x -50..150. None keeps 20 by 10 and
  // aligns it to the bottom right at 80..100 by 90..100.
  const Case cases[] = {
      {BoxFit::kContain, Alignment::center(), {0, 25, 100, 75}},
      {BoxFit::kContain, Alignment::top_left(), {0, 0, 100, 50}},
      {BoxFit::kFill, Alignment::center(), {0, 0, 100, 100}},
      {BoxFit::kCover, Alignment::center(), {-50, 0, 150, 100}},
      {BoxFit::kNone, Alignment::bottom_right(), {80, 90, 100, 100}},
  };
  for (const Case& c : cases) {
    Recorder r;
    Canvas canvas = r.canvas();
    paint_svg(canvas, *parsed.document, {0, 0, 100, 100}, c.fit, c.alignment, colors::kBlack);
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(r.drawn[0].bounds, c.drawn) << int(c.fit);
    ASSERT_EQ(r.clips.size(), 1u);
    // The clip is the placed picture cut down to the box, so cover clips to the box and the others
    // clip to the picture.
    EXPECT_EQ(r.clips[0], c.drawn.intersect({0, 0, 100, 100})) << int(c.fit);
  }
}

TEST(SvgDocument, AppliesNestedTransforms) {
  Recorder r = render(
      "<svg width='100' height='100'><g transform='translate(10 20)'><g transform='scale(2)'>"
      "<rect width='5' height='5' transform='rotate(90)'/>"
      "<circle cx='0' cy='0' r='1' transform='matrix(1 0 0 1 10 0) skewX(0)'/>"
      "</g></g></svg>");
  // The rect is turned by 90 degrees to -5..0 by 0..5, scaled by 2 to -10..0 by 0..10, and moved
  // by (10,20) to 0..10 by 20..30. The circle's centre moves by 10 to (10,0), then the scale makes
  // it (20,0) with radius 2, and the translate makes it (30,20).
  ASSERT_EQ(r.drawn.size(), 2u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{0, 20, 10, 30}));
  EXPECT_EQ(r.drawn[1].bounds, (Rect{28, 18, 32, 22}));
}

TEST(SvgDocument, InheritsStylesFromGroupsAndStyleAttributes) {
  Recorder r = render(
      "<svg width='100' height='100'>"
      "<g fill='red' stroke='blue' stroke-width='3' style='stroke-linejoin:round'>"
      "<rect width='10' height='10'/>"
      "<rect width='10' height='10' fill='none' stroke-linecap='square'/>"
      "<rect width='10' height='10' fill='blue' style='fill:#00ff00 !important; stroke:none'/>"
      "<g display='none'><rect width='10' height='10'/></g>"
      "<rect width='10' height='10' visibility='hidden'/>"
      "<g visibility='hidden'><rect width='10' height='10' visibility='visible' "
      "fill-rule='evenodd' stroke='inherit' stroke-opacity='0.5'/></g>"
      "</g></svg>");
  // Six draws: the first rect's fill and stroke, the second's stroke, the third's fill, and the
  // fill and stroke of the visible child of the hidden group. The display:none group and the
  // hidden rect draw nothing.
  ASSERT_EQ(r.drawn.size(), 6u);
  // Fill, then stroke, of the first rect.
  EXPECT_EQ(r.drawn[0].color, 0xffff0000u);
  EXPECT_TRUE(r.drawn[1].stroke);
  EXPECT_EQ(r.drawn[1].color, 0xff0000ffu);
  EXPECT_EQ(r.drawn[1].width, 3);
  EXPECT_EQ(r.drawn[1].join, VUI_JOIN_ROUND);
  EXPECT_EQ(r.drawn[1].cap, VUI_CAP_BUTT);
  // Only the stroke of the second.
  EXPECT_TRUE(r.drawn[2].stroke);
  EXPECT_EQ(r.drawn[2].cap, VUI_CAP_SQUARE);
  // The style attribute beats the presentation attribute.
  EXPECT_FALSE(r.drawn[3].stroke);
  EXPECT_EQ(r.drawn[3].color, 0xff00ff00u);
  // A visible child of a hidden group shows.
  EXPECT_EQ(r.drawn[4].fill_rule, VUI_FILL_EVENODD);
  // stroke='inherit' takes blue from the outer group, and stroke-opacity 0.5 becomes the colour's
  // alpha of 0x80.
  EXPECT_EQ(r.drawn[5].color, 0x800000ffu);
}

TEST(SvgDocument, ReadsSimpleStylesheets) {
  Recorder r = render(
      "<svg width='10' height='10'><style><![CDATA[ /* c */ .a { fill: #010203 }"
      " rect#x { fill: #040506 } rect { fill: #070809; stroke: none } g rect { fill: red }"
      " @media print { rect { fill: blue } } ]]></style>"
      "<rect class='a' width='1' height='1'/><rect class='a' id='x' width='1' height='1'/>"
      "<rect width='1' height='1'/><rect class='a' style='fill:#0a0b0c' width='1' height='1'/>"
      "</svg>");
  // An id rule beats a class rule, and a class rule beats a type rule. "g rect" has no g ancestor
  // to match here, the rule inside @media print does not apply, and the style attribute beats
  // every rule.
  ASSERT_EQ(r.drawn.size(), 4u);
  EXPECT_EQ(r.drawn[0].color, 0xff010203u);
  EXPECT_EQ(r.drawn[1].color, 0xff040506u);
  EXPECT_EQ(r.drawn[2].color, 0xff070809u);
  EXPECT_EQ(r.drawn[3].color, 0xff0a0b0cu);
}

TEST(SvgDocument, OpacityGoesIntoThePaintOrALayer) {
  Recorder r = render(
      "<svg width='10' height='10'>"
      "<g opacity='0.5'><rect width='1' height='1' fill='red' fill-opacity='0.5'/></g>"
      "<rect width='1' height='1' fill='red' opacity='0.5'/>"
      "<rect width='1' height='1' fill='red' stroke='red' opacity='50%'/>"
      "<rect width='1' height='1' fill='red' opacity='0'/>"
      "</svg>");
  // Four draws. The rect with opacity 0 draws nothing, and the third rect draws both fill and
  // stroke.
  ASSERT_EQ(r.drawn.size(), 4u);
  // The group's opacity opens a layer at 128, while fill-opacity goes into the paint's alpha.
  EXPECT_EQ(r.drawn[0].layer_alpha, 128);
  EXPECT_EQ(r.drawn[0].color, 0x80ff0000u);
  // A shape with only a fill has its own opacity folded into the paint colour, with no layer.
  EXPECT_EQ(r.drawn[1].layer_alpha, 255);
  EXPECT_EQ(r.drawn[1].color, 0x80ff0000u);
  // With both fill and stroke the shape's opacity goes into a layer, so both draws share it. That
  // layer and the group's make the two counted below.
  EXPECT_EQ(r.drawn[2].layer_alpha, 128);
  EXPECT_EQ(r.drawn[2].color, 0xffff0000u);
  EXPECT_EQ(r.drawn[3].layer_alpha, 128);
  EXPECT_EQ(r.layers, 2);
}

TEST(SvgDocument, BuildsEveryBasicShape) {
  Recorder r = render(
      "<svg width='100' height='100'>"
      "<circle cx='10' cy='10' r='5'/>"
      "<ellipse cx='50' cy='50' rx='20' ry='10'/>"
      "<line x1='0' y1='0' x2='10' y2='5' stroke='black'/>"
      "<polyline points='0,0 10,0 10,10 5' fill='none' stroke='black'/>"
      "<polygon points='0 0,10 0 10 10'/>"
      "<rect x='10' y='10' width='20' height='10' rx='100'/>"
      "<rect x='10%' y='10%' width='50%' height='50%'/>"
      "<rect width='0' height='10'/><circle r='0'/><polygon points='1 2'/><path/>"
      "</svg>");
  // Seven draws. The zero-width rect, the zero-radius circle, the one-point polygon and the path
  // without d draw nothing.
  ASSERT_EQ(r.drawn.size(), 7u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{5, 5, 15, 15}));
  EXPECT_EQ(r.drawn[1].bounds, (Rect{30, 40, 70, 60}));
  EXPECT_TRUE(r.drawn[2].stroke);  // a line is never filled
  EXPECT_EQ(describe(r.drawn[2].path), "M0,0 L10,5");
  // The lone trailing "5" in the polyline's points has no pair and is dropped, and a polyline is
  // not closed.
  EXPECT_EQ(describe(r.drawn[3].path), "M0,0 L10,0 L10,10");
  EXPECT_EQ(describe(r.drawn[4].path), "M0,0 L10,0 L10,10 Z");
  // Corner radii are held to half the sides.
  EXPECT_EQ(r.drawn[5].bounds, (Rect{10, 10, 30, 20}));
  // An rx of 100 is cut to half the width, 10, so the outline starts at x + rx = 20 on the top
  // edge. ry takes rx and is cut to half the height, 5, so the right edge's first point is at y
  // 15.
  EXPECT_EQ(pt(r.drawn[5].path.points[0]), "20,10");
  EXPECT_EQ(pt(r.drawn[5].path.points[4]), "30,15");  // ry follows rx, held to 5
  // Percentages resolve against the 100 by 100 viewport: 10% gives 10 and 50% gives 50.
  EXPECT_EQ(r.drawn[6].bounds, (Rect{10, 10, 60, 60}));
}

TEST(SvgDocument, LinearGradientsInBoundingBoxAndUserUnits) {
  Recorder r = render(
      "<svg width='200' height='100'><defs>"
      "<linearGradient id='h'><stop offset='0' stop-color='#f00'/>"
      "<stop offset='1' stop-color='#00f'/></linearGradient>"
      "<linearGradient id='d' x2='100%' y2='100%' spreadMethod='reflect'>"
      "<stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>"
      "</linearGradient>"
      "<linearGradient id='base' gradientUnits='userSpaceOnUse' x1='0' x2='100'>"
      "<stop offset='20%' stop-color='red'/><stop offset='0.1' stop-color='lime' "
      "stop-opacity='0.5'/><stop offset='2' style='stop-color:blue'/></linearGradient>"
      "<linearGradient id='moved' xlink:href='#base' gradientTransform='translate(50 0)'/>"
      "</defs>"
      "<rect x='10' y='20' width='100' height='50' fill='url(#h)'/>"
      "<rect x='10' y='20' width='100' height='50' fill='url(#d)'/>"
      "<rect width='200' height='10' fill='url(\"#moved\") red' fill-opacity='0.5'/>"
      "<rect width='200' height='10' fill='url(#missing) #00ff00'/>"
      "<rect width='200' height='10' fill='url(#missing)'/>"
      "</svg>");
  // Four draws. The fifth rect names a missing gradient without a fallback colour and draws
  // nothing.
  ASSERT_EQ(r.drawn.size(), 4u);
  const Drawn& h = r.drawn[0];
  ASSERT_TRUE(h.gradient);
  EXPECT_EQ(h.kind, VUI_GRADIENT_LINEAR);
  // With no coordinates, a bounding-box gradient runs from the box's left edge to its right edge
  // at the top: 10..110 at y 20.
  EXPECT_EQ(pt(h.start), "10,20");
  EXPECT_EQ(pt(h.end), "110,20");
  EXPECT_EQ(h.colors, (std::vector<std::uint32_t>{0xffff0000, 0xff0000ff}));
  EXPECT_EQ(h.stops, (std::vector<float>{0, 1}));
  // The paint colour stays opaque black next to the gradient. Only a fill-opacity changes its
  // alpha, as the third draw shows.
  EXPECT_EQ(h.color, 0xff000000u);
  // On a box twice as wide as high the diagonal's colour lines stay parallel to the other
  // diagonal, so the gradient runs across them, not corner to corner.
  const Drawn& d = r.drawn[1];
  EXPECT_EQ(pt(d.start), "10,20");
  EXPECT_EQ(pt(d.end), "50,100");
  // spreadMethod reflect maps to the mirror tile mode.
  EXPECT_EQ(d.tile, VUI_TILE_MIRROR);
  // Inherited through href, moved by its own transform; stops never go back.
  const Drawn& m = r.drawn[2];
  EXPECT_EQ(pt(m.start), "50,0");
  EXPECT_EQ(pt(m.end), "150,0");
  // The stops are 20%, then 0.1 raised to 0.2 so it does not go back, then 2 cut down to 1. The
  // lime stop carries its stop-opacity of 0.5 as alpha 0x80.
  EXPECT_EQ(m.colors, (std::vector<std::uint32_t>{0xffff0000, 0x8000ff00, 0xff0000ff}));
  EXPECT_EQ(m.stops, (std::vector<float>{0.2f, 0.2f, 1}));
  EXPECT_EQ(m.color, 0x80000000u);  // the fill opacity
  // A missing reference takes its fallback, or paints nothing.
  EXPECT_FALSE(r.drawn[3].gradient);
  // The found gradient's fallback red was ignored above. Here the missing reference falls back to
  // the given green.
  EXPECT_EQ(r.drawn[3].color, 0xff00ff00u);
}

TEST(SvgDocument, RadialGradientsAndSingleStops) {
  const std::string shapes = read_text(source_dir() + "/ui/tests/data/svg/shapes.svg");
  ASSERT_FALSE(shapes.empty());
  // The expected values below depend on the contents of the shapes.svg data file.
  Recorder r = render(shapes);
  // The stylesheet's rect (fill and stroke), the glowing circle, the used dot; no text.
  ASSERT_EQ(r.drawn.size(), 4u);
  EXPECT_EQ(r.drawn[0].color, 0xffff8800u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{5, 5, 45, 45}));
  EXPECT_EQ(r.drawn[1].color, 0xff000080u);
  EXPECT_DOUBLE_EQ(r.drawn[1].width, 2);
  const Drawn& glow = r.drawn[2];
  ASSERT_TRUE(glow.gradient);
  EXPECT_EQ(glow.kind, VUI_GRADIENT_RADIAL);
  EXPECT_EQ(pt(glow.center), "75,25");
  EXPECT_EQ(glow.colors, (std::vector<std::uint32_t>{0xffffffff, 0x800000ff}));
  EXPECT_EQ(r.drawn[3].color, 0xff008000u);
  EXPECT_EQ(r.drawn[3].bounds, (Rect{7.5, 7.5, 12.5, 12.5}));

  // In bounding-box units on a wide box the circle of the gradient is stretched: the outline
  // is drawn in the gradient's space and still lands where it belongs.
  Recorder wide = render(
      "<svg width='100' height='100'><radialGradient id='r' cx='0.5' cy='0.5' r='0.5'>"
      "<stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#000'/>"
      "</radialGradient><radialGradient id='one'><stop offset='0.5' stop-color='#123456'/>"
      "</radialGradient><radialGradient id='none'/>"
      "<rect x='0' y='0' width='80' height='20' fill='url(#r)'/>"
      "<rect width='10' height='10' fill='url(#one)'/>"
      "<rect width='10' height='10' fill='url(#none)'/></svg>");
  // Two draws. The gradient with no stops paints nothing.
  ASSERT_EQ(wide.drawn.size(), 2u);
  EXPECT_EQ(wide.drawn[0].bounds, (Rect{0, 0, 80, 20}));
  // The bounding-box centre (0.5, 0.5) of the 80 by 20 rect lands at (40,10) on screen.
  EXPECT_EQ(pt(wide.drawn[0].center), "40,10");
  EXPECT_FALSE(wide.drawn[1].gradient);
  // A gradient with a single stop paints a plain fill in that stop's colour.
  EXPECT_EQ(wide.drawn[1].color, 0xff123456u);
}

TEST(SvgDocument, CurrentColorComesFromTheDocumentOrThePainter) {
  Recorder r = render(
      "<svg width='10' height='10'><path d='M0 0h5v5z' fill='currentColor'/>"
      "<g color='#00ff00'><rect width='1' height='1' fill='currentColor' stroke='currentColor'/>"
      "</g></svg>",
      Color(0xff123456));
  ASSERT_EQ(r.drawn.size(), 3u);
  // Without a color attribute in the document, currentColor takes the colour given to the painter.
  // The group's color attribute overrides it for both fill and stroke.
  EXPECT_EQ(r.drawn[0].color, 0xff123456u);
  EXPECT_EQ(r.drawn[1].color, 0xff00ff00u);
  EXPECT_EQ(r.drawn[2].color, 0xff00ff00u);
}

TEST(SvgDocument, UseShowsElementsAndSymbols) {
  Recorder r = render(
      "<svg width='100' height='100' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<defs><symbol id='s' viewBox='0 0 10 10'><rect width='10' height='10'/></symbol>"
      "<rect id='r' width='2' height='2'/></defs>"
      "<use href='#s' x='5' y='5' width='20' height='20'/>"
      "<use xlink:href='#r' transform='translate(50 50)' fill='red'/>"
      "<use href='#nothing'/><use href='other.svg#r'/>"
      "</svg>");
  // The symbol's viewBox of 10 by 10 is fitted into the use's 20 by 20 at (5,5), giving 5..25. A
  // use of a missing id or of an id in another file draws nothing.
  ASSERT_EQ(r.drawn.size(), 2u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{5, 5, 25, 25}));
  EXPECT_EQ(r.drawn[1].bounds, (Rect{50, 50, 52, 52}));
  // The referenced rect has no fill of its own, so it inherits red from the use.
  EXPECT_EQ(r.drawn[1].color, 0xffff0000u);
}

TEST(SvgDocument, UseCannotLoopOrMultiplyWithoutBound) {
  Recorder r = render(
      "<svg width='10' height='10'><g id='a'><use href='#a'/><rect width='1' height='1'/></g>"
      "<use id='b' href='#c'/><use id='c' href='#b'/></svg>");
  // A use that refers to its own group, and two uses that refer to each other, must not recurse
  // without end. The document still parses and paints two shapes.
  EXPECT_EQ(r.drawn.size(), 2u);

  // Ten uses of ten uses of ... a rect: 10^8 shapes if expanded.
  std::string doc = "<svg width='10' height='10'><defs><rect id='l0' width='1' height='1'/>";
  for (int i = 1; i <= 8; ++i) {
    doc += "<g id='l" + std::to_string(i) + "'>";
    for (int j = 0; j < 10; ++j) doc += "<use href='#l" + std::to_string(i - 1) + "'/>";
    doc += "</g>";
  }
  doc += "</defs><use href='#l8'/></svg>";
  // Eight levels of ten uses would expand to 10^8 rects. Parsing must refuse this with an error,
  // without expanding them.
  SvgParseResult parsed = parse_svg(doc);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find("draws more than"), std::string::npos) << parsed.error;

  // Uses of deeply nested groups nest deeper still; building stops at a bound.
  std::string deep = "<svg width='10' height='10'><defs>";
  std::string open, close;
  // Each level adds 101 groups around the use of the level below, so four levels nest more than
  // 400 deep once expanded.
  for (int i = 0; i < 100; ++i) open += "<g>", close += "</g>";
  deep += "<g id='d0'>" + open + "<rect width='1' height='1'/>" + close + "</g>";
  for (int i = 1; i < 4; ++i) {
    deep += "<g id='d" + std::to_string(i) + "'>" + open + "<use href='#d" + std::to_string(i - 1) +
            "'/>" + close + "</g>";
  }
  deep += "</defs><use href='#d3'/></svg>";
  parsed = parse_svg(deep);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find("nested more than"), std::string::npos) << parsed.error;
}

TEST(SvgDocument, SizesFromWidthHeightAndViewBox) {
  struct Case {
    const char* attributes;
    Size size;
  };
  // 1in is 96 px. Given only a viewBox, the size is the viewBox's. Given only a width, the height
  // follows the viewBox's ratio: 60 * 10/30 = 20. A percentage height falls back to the viewBox,
  // and a negative viewBox, or none at all, leaves the 300 by 150 default.
  const Case cases[] = {
      {"width='40' height='20'", {40, 20}},
      {"width='40px' height='1in'", {40, 96}},
      {"viewBox='0 0 30 10'", {30, 10}},
      {"width='60' viewBox='0,0,30,10'", {60, 20}},
      {"height='100%' viewBox='0 0 30 10'", {30, 10}},
      {"viewBox='0 0 -1 10'", {300, 150}},
      {"", {300, 150}},
  };
  for (const Case& c : cases) {
    SvgParseResult p = parse_svg(std::string("<svg ") + c.attributes + "/>");
    ASSERT_TRUE(p.ok()) << c.attributes;
    EXPECT_EQ(p.document->size, c.size) << c.attributes;
  }
}

TEST(SvgDocument, MalformedDocumentsGiveAnError) {
  struct Case {
    std::string text;
    const char* error;
  };
  // Each error is matched as a substring of the message. The broken data file must report the line
  // of its mistake.
  const Case cases[] = {
      {"", "not well-formed XML: no root element"},
      {"<svg", "not well-formed XML"},
      {"not xml at all", "not well-formed XML"},
      {"<html><body/></html>", "not <svg>"},
      {read_text(source_dir() + "/ui/tests/data/svg/broken.svg"), "at line 3"},
      {"<svg><rect fill='&bad;'/></svg>", "undefined entity"},
  };
  for (const Case& c : cases) {
    SvgParseResult p = parse_svg(c.text);
    EXPECT_FALSE(p.ok()) << c.text;
    EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
  }
  // Values that do not parse are dropped; the rest of the document still shows.
  Recorder r = render(
      "<svg width='10' height='10'><rect width='5' height='5' fill='#zzz' stroke='url(' "
      "stroke-width='-1' transform='rotate(' opacity='x'/><path d='M0 0 L5 5 L'/></svg>");
  ASSERT_EQ(r.drawn.size(), 2u);
  EXPECT_EQ(r.drawn[0].color, 0xff000000u);
  EXPECT_EQ(r.drawn[0].bounds, (Rect{0, 0, 5, 5}));
  EXPECT_EQ(describe(r.drawn[1].path), "M0,0 L5,5");
}

// Every single-byte change of a document, and random path data, parse or fail cleanly and
// paint without trouble (the sanitizers watch).
TEST(SvgDocument, SurvivesMutatedInput) {
  const std::string shapes = read_text(source_dir() + "/ui/tests/data/svg/shapes.svg");
  ASSERT_FALSE(shapes.empty());
  // Every seventh byte is replaced in turn by each of these characters. Each mutant that still
  // parses is painted, which runs the painter on odd but accepted documents.
  const char replacements[] = {'<', '>', '"', '#', '-', '0', '.', 'e'};
  int parsed = 0;
  for (std::size_t i = 0; i < shapes.size(); i += 7) {
    for (char c : replacements) {
      std::string m = shapes;
      m[i] = c;
      SvgParseResult p = parse_svg(m);
      if (!p.ok()) continue;
      ++parsed;
      Recorder r;
      Canvas canvas = r.canvas();
      paint_svg(canvas, *p.document, {0, 0, 64, 64}, BoxFit::kContain, Alignment::center(),
                colors::kBlack);
    }
  }
  // At least one mutant must have parsed, or the painting half would not have run.
  EXPECT_GT(parsed, 0);

  // The fixed seed makes the 3000 random strings, each 0 to 39 characters long, the same on every
  // run.
  std::mt19937 rng(7);
  const std::string alphabet = "MmLlHhVvCcSsQqTtAaZz0123456789.-+e, ";
  for (int n = 0; n < 3000; ++n) {
    std::string d;
    int len = int(rng() % 40);
    for (int i = 0; i < len; ++i) d += alphabet[rng() % alphabet.size()];
    PathDataResult p = parse_path_data(d);
    std::size_t points = 0;
    for (PathVerb v : p.path.verbs) {
      points += v == PathVerb::kCubic   ? 3
                : v == PathVerb::kQuad  ? 2
                : v == PathVerb::kClose ? 0
                                        : 1;
    }
    // Even for failed or partial parses, the kept path must hold as many points as its verbs use,
    // so that walking it as describe does stays within bounds, and every coordinate must be
    // finite.
    ASSERT_EQ(points, p.path.points.size()) << d;
    for (Offset q : p.path.points) ASSERT_TRUE(std::isfinite(q.dx) && std::isfinite(q.dy)) << d;
  }
}

TEST(SvgDocument, TheProductLogoParsesAndPaints) {
  const std::string logo = read_text(source_dir() + "/app/assets/icon.svg");
  ASSERT_FALSE(logo.empty());
  Recorder r = render(logo);
  // The expected gradient colours depend on the app's icon asset.
  ASSERT_GE(r.drawn.size(), 4u);
  ASSERT_TRUE(r.drawn[0].gradient);
  EXPECT_EQ(r.drawn[0].colors.front(), 0xff9575cdu);
  EXPECT_EQ(r.drawn[0].colors.back(), 0xff4527a0u);
}

// ---- the widget ----------------------------------------------------------------------------

class SvgPictureTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time from sharing files.
  // Every test of this fixture in one process uses the same directory, which SetUp creates and
  // TearDown removes.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmora_svg_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::vector<RenderSvgPicture*> pictures(testing::TestUi& t) {
    // This collects every RenderSvgPicture in the current render tree, in the order find_boxes
    // returns them.
    return testing::find_boxes<RenderSvgPicture>(t.ui.render_view());
  }
};

TEST_F(SvgPictureTest, ShowsTheLogoAssetAtTheGivenSize) {
  testing::TestUi t({300, 300});
  t.platform.asset_directory = source_dir() + "/app";
  t.pump(center(SvgPicture::asset("assets/icon.svg", {.width = 80, .height = 80})));
  auto boxes = pictures(t);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->size(), (Size{80, 80}));
  // The message streamed after an EXPECT is built only when the check fails, and then logs is not
  // empty, so front() is safe to call there.
  EXPECT_TRUE(t.platform.logs.empty()) << t.platform.logs.front().message;
  auto paths = t.platform.commands_of("path");
  // paths[0].rect is the screen bounds of the first path command. The picture's origin is
  // (300-80)/2 = 110 on both axes.
  ASSERT_GE(paths.size(), 4u);
  EXPECT_TRUE(paths[0].gradient);
  // The board spans x 12..68 and y 10..74 of the 80 px picture, centred in the window.
  EXPECT_EQ(paths[0].rect, (Rect{110 + 12, 110 + 10, 110 + 68, 110 + 74}));
}

TEST_F(SvgPictureTest, TakesTheDocumentsSizeAndTheGivenColour) {
  testing::TestUi t({300, 300});
  t.pump(center(SvgPicture::string(
      "<svg width='40' height='20'><rect width='40' height='20' fill='currentColor'/></svg>",
      {.color = Color(0xff00ff00)})));
  ASSERT_EQ(pictures(t).size(), 1u);
  EXPECT_EQ(pictures(t)[0]->size(), (Size{40, 20}));
  auto paths = t.platform.commands_of("path");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].color, 0xff00ff00u);
  // With no size given, the picture takes the document's 40 by 20, centred at (300-40)/2 = 130 and
  // (300-20)/2 = 140.
  EXPECT_EQ(paths[0].rect, (Rect{130, 140, 170, 160}));
}

TEST_F(SvgPictureTest, MissingOrBadFilesShowNothingAndAreLogged) {
  write("broken.svg", "<svg><rect></svg>");
  testing::TestUi t({300, 300});
  const std::string missing = (dir / "missing.svg").string();
  t.pump(center(SvgPicture::file(missing, {.width = 30, .height = 20})));
  ASSERT_EQ(pictures(t).size(), 1u);
  // A missing file keeps the requested size and paints nothing, and it logs exactly one warning
  // naming the path.
  EXPECT_EQ(pictures(t)[0]->size(), (Size{30, 20}));
  EXPECT_TRUE(t.platform.commands_of("path").empty());
  ASSERT_EQ(t.platform.logs.size(), 1u);
  EXPECT_EQ(t.platform.logs[0].logger, "velmora.svg");
  EXPECT_EQ(t.platform.logs[0].level, VUI_LOG_WARNING);
  EXPECT_NE(t.platform.logs[0].message.find("cannot show file " + missing), std::string::npos)
      << t.platform.logs[0].message;

  // An empty options struct is passed here, so the size comes from elsewhere. Only the absence of
  // paths and the log message are checked.
  t.pump(center(SvgPicture::file((dir / "broken.svg").string(), {})));
  EXPECT_TRUE(t.platform.commands_of("path").empty());
  ASSERT_EQ(t.platform.logs.size(), 2u);
  EXPECT_NE(t.platform.logs[1].message.find("not well-formed XML"), std::string::npos);

  t.pump(center(SvgPicture::asset("assets/none.svg", {})));
  ASSERT_EQ(t.platform.logs.size(), 3u);
  EXPECT_NE(t.platform.logs[2].message.find("asset assets/none.svg"), std::string::npos);
}

TEST_F(SvgPictureTest, ReadsASourceOnceAndAgainOnlyWhenItChanges) {
  write("a.svg", "<svg width='10' height='10'><rect width='10' height='10'/></svg>");
  write("b.svg", "<svg width='20' height='10'><rect width='20' height='10'/></svg>");
  testing::TestUi t({300, 300});
  auto show = [&](const std::string& name) {
    t.pump(center(SvgPicture::file((dir / name).string(), {.fit = BoxFit::kFill})));
    // This returns the document pointer, so tests can tell a reused parse from a new one.
    return pictures(t).at(0)->document();
  };
  auto first = show("a.svg");
  ASSERT_TRUE(first);
  // A rebuild with the same source neither reads nor parses again.
  std::filesystem::remove(dir / "a.svg");
  t.frame();
  EXPECT_EQ(show("a.svg"), first);
  EXPECT_TRUE(t.platform.logs.empty());
  auto second = show("b.svg");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // A new source is parsed again, and the picture takes the new document's 20 by 10 size under the
  // fill fit.
  EXPECT_EQ(pictures(t)[0]->size(), (Size{20, 10}));
}

TEST_F(SvgPictureTest, TheGalleryPageShowsItsFourPictures) {
  testing::TestUi t({380, 380});
  t.platform.asset_directory = source_dir() + "/app";
  t.pump(gallery::svg_page());
  auto boxes = pictures(t);
  // Four pictures, each with a parsed document, each laid out at 160 by 160, and no warning logged
  // for any asset.
  ASSERT_EQ(boxes.size(), 4u);
  for (RenderSvgPicture* b : boxes) {
    EXPECT_TRUE(b->document());
    EXPECT_EQ(b->size(), (Size{160, 160}));
  }
  EXPECT_TRUE(t.platform.logs.empty()) << t.platform.logs.front().message;
}

}  // namespace
}  // namespace velmora::ui::svg
