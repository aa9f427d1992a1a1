/*
 * Turns SVG text into an SvgDocument. It parses the XML, rejects a root that is not svg, and
 * indexes every id and style sheet. It then works out the document size from width, height and
 * viewBox, and builds the node tree by recursion, each element's style computed from its parent's.
 * Builder carries the state shared across that recursion: the id map, a per-id gradient cache, the
 * stylesheet, the viewport that percentages resolve against, the stack of uses being expanded, and
 * node and nesting counters. Index and viewport must be in place before the first build. When a
 * limit is hit, a flag stops all further building and run turns it into an error.
 */
#include "ui/svg/svg_parser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "ui/svg/svg_path_data.h"
#include "ui/svg/svg_style.h"
#include "ui/svg/svg_stylesheet.h"
#include "ui/svg/svg_transform.h"
#include "ui/svg/svg_values.h"
#include "ui/xml/xml_reader.h"

namespace velmora::ui::svg {

namespace {

using xml::XmlNode;

// Bounds against documents that multiply themselves through <use>.
constexpr std::size_t kMaxNodes = 50000;
// Building recurses once per level of nesting, counting what uses bring in.
constexpr int kMaxNesting = 128;
// Each use adds one to the use depth, and a use met at this depth builds nothing. The href chain
// count includes the gradient itself.
constexpr int kMaxUseDepth = 16;
constexpr int kMaxHrefChain = 16;
// A quarter circle as a cubic: the control points sit this far along the tangents.
constexpr double kKappa = 0.5522847498307936;

// Null when the attribute is absent, does not hold exactly four numbers, or has a width or height
// of zero or less. For example, "0 0 24 12" gives a rect 24 wide and 12 high at the origin.
std::optional<Rect> parse_view_box(const std::string* text) {
  if (!text) return std::nullopt;
  std::vector<double> v = parse_number_list(*text);
  if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return Rect::from_ltwh(v[0], v[1], v[2], v[3]);
}

// The align word runs up to the first space. For "xMaxYMin slice", align is "xMaxYMin": it has 8
// characters, with 'x' at 0 and 'Y' at 4, so x becomes kMax and y kMin, and slice is true. An
// unrecognised part becomes kMid. An align word of the wrong shape leaves the AspectRatio defaults
// in place, and "none" returns before slice is read.
AspectRatio parse_aspect(const std::string* text) {
  AspectRatio a;
  if (!text) return a;
  std::string_view s = trim(*text);
  if (s.substr(0, 5) == "defer") s = trim(s.substr(5));
  std::string_view align = s.substr(0, s.find(' '));
  std::string_view rest = trim(s.substr(align.size()));
  if (align == "none") {
    a.x = a.y = AspectRatio::Align::kNone;
    return a;
  }
  auto part = [](std::string_view p) {
    if (p == "Min") return AspectRatio::Align::kMin;
    if (p == "Max") return AspectRatio::Align::kMax;
    return AspectRatio::Align::kMid;
  };
  if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y') {
    a.x = part(align.substr(1, 3));
    a.y = part(align.substr(5, 3));
  }
  a.slice = rest == "slice";
  return a;
}

// Four cubics, one per quadrant, start at the rightmost point and pass through larger y first.
// Each control point lies kKappa times the radius along the tangent, then the path closes back at
// the start.
PathData ellipse_path(double cx, double cy, double rx, double ry) {
  PathData p;
  double kx = rx * kKappa, ky = ry * kKappa;
  p.move_to({cx + rx, cy});
  p.cubic_to({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  p.cubic_to({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  p.cubic_to({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  p.cubic_to({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  p.close();
  return p;
}

// Either radius at zero gives sharp corners. Otherwise the path starts just after the top-left
// corner, runs straight edges between corners and turns each corner as a quarter-ellipse cubic.
// Callers clamp the radii to half the size, so no edge runs backwards.
PathData rect_path(double x, double y, double w, double h, double rx, double ry) {
  PathData p;
  if (rx <= 0 || ry <= 0) {
    p.move_to({x, y});
    p.line_to({x + w, y});
    p.line_to({x + w, y + h});
    p.line_to({x, y + h});
    p.close();
    return p;
  }
  double kx = rx * kKappa, ky = ry * kKappa, r = x + w, b = y + h;
  p.move_to({x + rx, y});
  p.line_to({r - rx, y});
  p.cubic_to({r - rx + kx, y}, {r, y + ry - ky}, {r, y + ry});
  p.line_to({r, b - ry});
  p.cubic_to({r, b - ry + ky}, {r - rx + kx, b}, {r - rx, b});
  p.line_to({x + rx, b});
  p.cubic_to({x + rx - kx, b}, {x, b - ry + ky}, {x, b - ry});
  p.line_to({x, y + ry});
  p.cubic_to({x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y});
  p.close();
  return p;
}

class Builder {
 public:
  // On failure the result holds only an error string and a null document. A missing width or
  // height comes from the viewBox ratio: viewBox 0 0 24 12 with width 48 gives height 24. Without
  // a viewBox, a missing one falls back to 300 or 150.
  SvgParseResult run(std::string_view text) {
    SvgParseResult result;
    xml::XmlParseResult x = xml::parse_xml(text);
    if (!x.ok) {
      result.error = "not well-formed XML: " + x.error.to_string();
      return result;
    }
    const XmlNode& root = x.root;
    if (root.local_name() != "svg") {
      result.error = "the document element is <" + root.name + ">, not <svg>";
      return result;
    }
    index(root);

    auto doc = std::make_shared<SvgDocument>();
    doc->view_box = parse_view_box(root.attribute("viewBox"));
    doc->aspect = parse_aspect(root.attribute("preserveAspectRatio"));
    std::optional<double> w = absolute_length(root.attribute("width"));
    std::optional<double> h = absolute_length(root.attribute("height"));
    if (doc->view_box) {
      const Rect& vb = *doc->view_box;
      if (!w && !h) {
        w = vb.width();
        h = vb.height();
      } else if (!w) {
        w = *h * vb.width() / vb.height();
      } else if (!h) {
        h = *w * vb.height() / vb.width();
      }
    }
    doc->size = {w.value_or(300), h.value_or(150)};
    // Every percentage resolved during building uses this root viewport, the viewBox size when
    // present, so it must be set before the first build.
    viewport_ = doc->view_box ? doc->view_box->size() : doc->size;

    // The root's own transform attribute is not read, and a root with display off yields an empty
    // group.
    ComputedStyle style = compute_style(ComputedStyle{}, declarations_of(root));
    doc->root.kind = SvgNode::Kind::kGroup;
    doc->root.opacity = style.opacity;
    if (style.display) build_children(root, style, doc->root, 0);
    // Limits are checked only after building, and any partly built tree is dropped.
    if (too_many_) {
      result.error = "the document draws more than " + std::to_string(kMaxNodes) + " shapes";
      return result;
    }
    if (too_deep_) {
      result.error = "elements nested more than " + std::to_string(kMaxNesting) + " deep";
      return result;
    }
    result.document = std::move(doc);
    return result;
  }

 private:
  // Ids of all elements, and the stylesheets, before anything is built: references may point
  // forward.
  void index(const XmlNode& root) {
    std::vector<const XmlNode*> todo{&root};
    while (!todo.empty()) {
      const XmlNode* n = todo.back();
      todo.pop_back();
      if (!n->is_element()) continue;
      if (const std::string* id = n->attribute("id")) ids_.emplace(*id, n);
      if (n->local_name() == "style") sheet_.add(n->inner_text());
      // Reversed, so elements come off the stack in document order and the first of two
      // elements with one id wins.
      for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) todo.push_back(&*it);
    }
  }

  // Percentages and values of zero or less count as absent, so the viewBox ratio or the default
  // size fills in. The base passed to resolve does not matter for the units left.
  static std::optional<double> absolute_length(const std::string* text) {
    if (!text) return std::nullopt;
    auto len = parse_length(*text);
    if (!len || len->unit == Length::Unit::kPercent || len->value <= 0) return std::nullopt;
    return len->resolve(0);
  }

  enum class Axis { kX, kY, kOther };
  // A missing or unparsable attribute gives the fallback, and a percentage resolves against the
  // viewport along the given axis.
  double length(const XmlNode& el, const char* name, Axis axis, double fallback = 0) const {
    const std::string* text = el.attribute(name);
    if (!text) return fallback;
    auto len = parse_length(*text);
    if (!len) return fallback;
    return len->resolve(percent_base(axis));
  }
  // Lengths tied to no axis use the diagonal divided by the square root of 2. A 300 by 400
  // viewport gives 500 / 1.414, about 353.6.
  double percent_base(Axis axis) const {
    switch (axis) {
      case Axis::kX:
        return viewport_.width;
      case Axis::kY:
        return viewport_.height;
      case Axis::kOther:
        break;
    }
    return std::hypot(viewport_.width, viewport_.height) / std::numbers::sqrt2;
  }

  // Entries are appended in this order: presentation attributes, then stylesheet matches, then the
  // style attribute.
  Declarations declarations_of(const XmlNode& el) const {
    Declarations d;
    for (const xml::XmlAttribute& a : el.attributes) {
      if (is_style_property(a.name)) d.emplace_back(a.name, a.value);
    }
    sheet_.match(el, d);
    if (const std::string* style = el.attribute("style")) parse_declarations(*style, d);
    return d;
  }

  // An unparsable transform gives a default Matrix, the same as no attribute.
  static Matrix transform_of(const XmlNode& el, const char* attribute = "transform") {
    const std::string* t = el.attribute(attribute);
    if (!t) return {};
    return parse_transform(*t).value_or(Matrix{});
  }

  // A plain href is preferred over xlink:href when both are present.
  static const std::string* href_of(const XmlNode& el) {
    const std::string* h = el.attribute("href");
    return h ? h : el.attribute("xlink:href");
  }

  // Only "#id" references inside this document resolve, with surrounding spaces trimmed; anything
  // else, or an unknown id, gives null.
  const XmlNode* referenced(const XmlNode& el) const {
    const std::string* h = href_of(el);
    if (!h) return nullptr;
    std::string_view ref = trim(*h);
    if (ref.empty() || ref[0] != '#') return nullptr;  // nothing outside the document
    auto it = ids_.find(std::string(ref.substr(1)));
    return it == ids_.end() ? nullptr : it->second;
  }

  // Stops at the first sibling once a limit flag is set. Text nodes are skipped, and children that
  // build to nothing are left out.
  void build_children(const XmlNode& el, const ComputedStyle& style, SvgNode& group,
                      int use_depth) {
    for (const XmlNode& c : el.children) {
      if (too_many_ || too_deep_) return;
      if (!c.is_element()) continue;
      if (auto node = build(c, style, use_depth)) group.children.push_back(std::move(*node));
    }
  }

  // Every element tried counts towards kMaxNodes, even one later dropped. nesting_ rises only
  // around build_element, so it measures the current recursion depth.
  std::optional<SvgNode> build(const XmlNode& el, const ComputedStyle& parent, int use_depth) {
    if (++nodes_ > kMaxNodes) {
      too_many_ = true;
      return std::nullopt;
    }
    if (nesting_ >= kMaxNesting) {
      too_deep_ = true;
      return std::nullopt;
    }
    ++nesting_;
    std::optional<SvgNode> node = build_element(el, parent, use_depth);
    --nesting_;
    return node;
  }

  // With display off, the element and its whole subtree give nothing.
  std::optional<SvgNode> build_element(const XmlNode& el, const ComputedStyle& parent,
                                       int use_depth) {
    std::string_view name = el.local_name();
    ComputedStyle style = compute_style(parent, declarations_of(el));
    if (!style.display) return std::nullopt;
    SvgNode node;
    node.transform = transform_of(el);
    node.opacity = style.opacity;
    if (name == "g" || name == "a" || name == "switch") {
      build_children(el, style, node, use_depth);
      return node;
    }
    if (name == "svg") {
      // The nested svg's own transform attribute is replaced by a translation to x, y followed by
      // the viewBox map into its width and height, which default to the root viewport.
      double x = length(el, "x", Axis::kX), y = length(el, "y", Axis::kY);
      double w = length(el, "width", Axis::kX, viewport_.width);
      double h = length(el, "height", Axis::kY, viewport_.height);
      node.transform = Matrix::translation(x, y);
      if (auto vb = parse_view_box(el.attribute("viewBox"))) {
        node.transform = node.transform *
                         view_box_transform(*vb, parse_aspect(el.attribute("preserveAspectRatio")),
                                            Rect::from_ltwh(0, 0, w, h));
      }
      build_children(el, style, node, use_depth);
      return node;
    }
    if (name == "use") return build_use(el, style, std::move(node), use_depth);
    // A shape without usable geometry, or with an empty outline, is dropped.
    std::optional<PathData> path = geometry(el, name);
    if (!path || path->empty()) return std::nullopt;
    node.kind = SvgNode::Kind::kShape;
    SvgShape& shape = node.shape;
    shape.path = std::move(*path);
    shape.fill_rule = style.fill_rule;
    shape.fill = resolve_paint(style.fill, style);
    shape.fill_opacity = style.fill_opacity;
    shape.stroke = resolve_paint(style.stroke, style);
    shape.stroke_opacity = style.stroke_opacity;
    // A stroke-width percentage resolves against the viewport diagonal base.
    shape.stroke_width = style.stroke_width.resolve(percent_base(Axis::kOther));
    shape.stroke_cap = style.stroke_cap;
    shape.stroke_join = style.stroke_join;
    shape.visible = style.visible;
    // A line encloses nothing: only its stroke shows.
    if (name == "line") shape.fill = {};
    return node;
  }

  // The node keeps the use's own transform, followed by the x, y translation. active_uses_ holds
  // the href text of every use being expanded, pushed before and popped after, so a use reached
  // again inside its own expansion builds nothing. The comparison is on raw href text.
  std::optional<SvgNode> build_use(const XmlNode& el, const ComputedStyle& style, SvgNode node,
                                   int use_depth) {
    const XmlNode* target = referenced(el);
    if (!target || use_depth >= kMaxUseDepth) return std::nullopt;
    // Cannot be null here, because referenced already found this href.
    const std::string& id = *href_of(el);
    if (std::find(active_uses_.begin(), active_uses_.end(), id) != active_uses_.end()) {
      return std::nullopt;  // a use inside what it shows
    }
    double x = length(el, "x", Axis::kX), y = length(el, "y", Axis::kY);
    node.transform = node.transform * Matrix::translation(x, y);
    active_uses_.push_back(id);
    // A symbol becomes a group whose viewBox maps into the use's width and height (the viewport by
    // default). Its children are styled from the symbol, and any other target is built as an
    // ordinary element under the use's style.
    if (target->local_name() == "symbol") {
      ComputedStyle symbol_style = compute_style(style, declarations_of(*target));
      SvgNode symbol;
      double w = length(el, "width", Axis::kX, viewport_.width);
      double h = length(el, "height", Axis::kY, viewport_.height);
      if (auto vb = parse_view_box(target->attribute("viewBox"))) {
        symbol.transform =
            view_box_transform(*vb, parse_aspect(target->attribute("preserveAspectRatio")),
                               Rect::from_ltwh(0, 0, w, h));
      }
      symbol.opacity = symbol_style.opacity;
      if (symbol_style.display) build_children(*target, symbol_style, symbol, use_depth + 1);
      node.children.push_back(std::move(symbol));
    } else if (auto child = build(*target, style, use_depth + 1)) {
      node.children.push_back(std::move(*child));
    }
    active_uses_.pop_back();
    return node;
  }

  std::optional<PathData> geometry(const XmlNode& el, std::string_view name) const {
    if (name == "path") {
      const std::string* d = el.attribute("d");
      if (!d) return std::nullopt;
      return parse_path_data(*d).path;  // a mistake ends the outline; the part before it shows
    }
    if (name == "rect") {
      double x = length(el, "x", Axis::kX), y = length(el, "y", Axis::kY);
      double w = length(el, "width", Axis::kX), h = length(el, "height", Axis::kY);
      if (w <= 0 || h <= 0) return std::nullopt;
      // -1 marks a missing radius so one can borrow the other; both missing clamp to 0, giving
      // sharp corners. With w 10, h 4 and only rx 3, ry becomes 3 and is then clamped to 2.
      double rx = length(el, "rx", Axis::kX, -1), ry = length(el, "ry", Axis::kY, -1);
      if (rx < 0) rx = ry;
      if (ry < 0) ry = rx;
      rx = std::clamp(rx, 0.0, w / 2);
      ry = std::clamp(ry, 0.0, h / 2);
      return rect_path(x, y, w, h, rx, ry);
    }
    if (name == "circle") {
      double r = length(el, "r", Axis::kOther);
      if (r <= 0) return std::nullopt;
      return ellipse_path(length(el, "cx", Axis::kX), length(el, "cy", Axis::kY), r, r);
    }
    if (name == "ellipse") {
      double rx = length(el, "rx", Axis::kX, -1), ry = length(el, "ry", Axis::kY, -1);
      if (rx < 0) rx = ry;
      if (ry < 0) ry = rx;
      if (rx <= 0 || ry <= 0) return std::nullopt;
      return ellipse_path(length(el, "cx", Axis::kX), length(el, "cy", Axis::kY), rx, ry);
    }
    if (name == "line") {
      PathData p;
      p.move_to({length(el, "x1", Axis::kX), length(el, "y1", Axis::kY)});
      p.line_to({length(el, "x2", Axis::kX), length(el, "y2", Axis::kY)});
      return p;
    }
    if (name == "polyline" || name == "polygon") {
      const std::string* pts = el.attribute("points");
      if (!pts) return std::nullopt;
      std::vector<double> v = parse_number_list(*pts);
      // Fewer than two points gives nothing, and an odd trailing number is ignored.
      if (v.size() < 4) return std::nullopt;
      PathData p;
      p.move_to({v[0], v[1]});
      for (std::size_t i = 2; i + 1 < v.size(); i += 2) p.line_to({v[i], v[i + 1]});
      if (name == "polygon") p.close();
      return p;
    }
    return std::nullopt;
  }

  // currentColor becomes a plain colour when the style has one, or is left for the painter to fill
  // in. A url falls back when its id is unknown or is not a gradient. One stop paints as a solid
  // colour.
  SvgPaint resolve_paint(const PaintSpec& wanted, const ComputedStyle& style) {
    auto simple = [&](PaintSpec::Kind kind, Color color) {
      SvgPaint p;
      if (kind == PaintSpec::Kind::kColor) {
        p.kind = SvgPaint::Kind::kColor;
        p.color = color;
      } else if (kind == PaintSpec::Kind::kCurrentColor) {
        if (style.color) {
          p.kind = SvgPaint::Kind::kColor;
          p.color = *style.color;
        } else {
          p.kind = SvgPaint::Kind::kCurrentColor;
        }
      }
      return p;
    };
    if (wanted.kind != PaintSpec::Kind::kUrl) return simple(wanted.kind, wanted.color);
    auto it = ids_.find(wanted.url_id);
    if (it == ids_.end()) return simple(wanted.fallback, wanted.fallback_color);
    std::shared_ptr<const SvgGradient> g = gradient(wanted.url_id, *it->second);
    if (!g) return simple(wanted.fallback, wanted.fallback_color);
    SvgPaint p;
    if (g->stops.empty()) return p;  // a gradient without stops paints nothing
    if (g->stops.size() == 1) {
      p.kind = SvgPaint::Kind::kColor;
      p.color = g->stops[0].color;
      return p;
    }
    p.kind = SvgPaint::Kind::kGradient;
    p.gradient = std::move(g);
    return p;
  }

  // A gradient element with what it inherits through its href chain; null when `el` is not a
  // gradient.
  std::shared_ptr<const SvgGradient> gradient(const std::string& id, const XmlNode& el) {
    if (auto it = gradients_.find(id); it != gradients_.end()) return it->second;
    std::shared_ptr<const SvgGradient>& slot = gradients_[id];
    std::string_view kind = el.local_name();
    if (kind != "linearGradient" && kind != "radialGradient") return nullptr;
    std::vector<const XmlNode*> chain{&el};
    while (int(chain.size()) < kMaxHrefChain) {
      const XmlNode* next = referenced(*chain.back());
      if (!next || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      std::string_view k = next->local_name();
      if (k != "linearGradient" && k != "radialGradient") break;
      chain.push_back(next);
    }
    auto attr = [&](const char* name) -> const std::string* {
      for (const XmlNode* n : chain) {
        if (const std::string* v = n->attribute(name)) return v;
      }
      return nullptr;
    };
    auto g = std::make_shared<SvgGradient>();
    g->kind = kind == "radialGradient" ? SvgGradient::Kind::kRadial : SvgGradient::Kind::kLinear;
    const std::string* units = attr("gradientUnits");
    // Bounding-box units apply unless the attribute is exactly userSpaceOnUse.
    g->bounding_box_units = !(units && trim(*units) == "userSpaceOnUse");
    if (const std::string* t = attr("gradientTransform")) {
      g->transform = parse_transform(*t).value_or(Matrix{});
    }
    if (const std::string* spread = attr("spreadMethod")) {
      std::string_view s = trim(*spread);
      if (s == "reflect") g->spread = TileMode::kMirror;
      if (s == "repeat") g->spread = TileMode::kRepeat;
    }
    // In bounding-box units a percentage divides by 100 and other lengths count as fractions of
    // the box. In user space a percentage is of the viewport axis, and a missing value is the
    // fraction times that base: with a viewport 200 wide, a missing x2 gives 200.
    auto coord = [&](const char* name, Axis axis, double fallback_fraction) {
      const std::string* text = attr(name);
      std::optional<Length> len = text ? parse_length(*text) : std::nullopt;
      if (g->bounding_box_units) {
        if (!len) return fallback_fraction;
        return len->unit == Length::Unit::kPercent ? len->value / 100 : len->resolve(1);
      }
      if (!len) return fallback_fraction * percent_base(axis);
      return len->resolve(percent_base(axis));
    };
    if (g->kind == SvgGradient::Kind::kLinear) {
      g->start = {coord("x1", Axis::kX, 0), coord("y1", Axis::kY, 0)};
      g->end = {coord("x2", Axis::kX, 1), coord("y2", Axis::kY, 0)};
    } else {
      g->center = {coord("cx", Axis::kX, 0.5), coord("cy", Axis::kY, 0.5)};
      g->radius = coord("r", Axis::kOther, 0.5);
    }
    // Stops come whole from the first element in the chain that has any.
    for (const XmlNode* n : chain) {
      if (read_stops(*n, *g)) break;
    }
    slot = g;
    return g;
  }

  // The stops of one gradient element; false when it has none (they then come from its href).
  bool read_stops(const XmlNode& el, SvgGradient& g) const {
    bool any = false;
    double last = 0;
    for (const XmlNode& c : el.children) {
      if (!c.is_element() || c.local_name() != "stop") continue;
      any = true;
      double offset = 0;
      if (const std::string* o = c.attribute("offset")) {
        std::string_view s = trim(*o);
        bool percent = !s.empty() && s.back() == '%';
        if (percent) s.remove_suffix(1);
        offset = parse_number(s).value_or(0) / (percent ? 100 : 1);
      }
      offset = std::max(std::clamp(offset, 0.0, 1.0), last);
      last = offset;
      ComputedStyle st = compute_style(ComputedStyle{}, declarations_of(c));
      Color color = st.stop_color.with_opacity(st.stop_color.opacity() * st.stop_opacity);
      g.stops.push_back({offset, color});
    }
    return any;
  }

  // emplace keeps the first element indexed under an id.
  std::map<std::string, const XmlNode*> ids_;
  std::map<std::string, std::shared_ptr<const SvgGradient>> gradients_;
  Stylesheet sheet_;
  Size viewport_;
  std::vector<std::string> active_uses_;
  std::size_t nodes_ = 0;
  bool too_many_ = false;
  int nesting_ = 0;
  bool too_deep_ = false;
};

}  // namespace

// Each call uses a fresh Builder, so no state carries between documents.
SvgParseResult parse_svg(std::string_view text) {
  return Builder().run(text);
}

}  // namespace velmora::ui::svg
