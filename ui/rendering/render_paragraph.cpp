#include "ui/rendering/render_paragraph.h"

#include <cassert>
#include <cmath>

#include "ui/foundation/ui_error.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

namespace {
// Collects the placeholder spans in text order.
void collect_placeholders(const InlineSpan& span, std::vector<const PlaceholderSpan*>& out) {
  if (auto* p = dynamic_cast<const PlaceholderSpan*>(&span)) {
    out.push_back(p);
  } else if (auto* t = dynamic_cast<const TextSpan*>(&span)) {
    for (const auto& c : t->children) collect_placeholders(*c, out);
  }
}

int utf16_length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// The cursor of the text span holding the UTF-16 `offset` (its own, else the nearest enclosing
// span's); `pos` is the running offset in text order. Done once the span is found.
bool span_cursor_at(const InlineSpan& span, int offset, int& pos, std::optional<int> inherited,
                    std::optional<int>& out) {
  auto* t = dynamic_cast<const TextSpan*>(&span);
  if (!t) {
    ++pos;  // a placeholder is one code unit, and its box answers for itself
    return offset < pos;
  }
  std::optional<int> cursor = t->mouse_cursor ? t->mouse_cursor : inherited;
  int len = utf16_length(t->text);
  if (offset < pos + len) {
    out = cursor;
    return true;
  }
  pos += len;
  for (const auto& c : t->children) {
    if (span_cursor_at(*c, offset, pos, cursor, out)) return true;
  }
  return false;
}
}  // namespace

RenderParagraph::RenderParagraph(const Platform& platform, InlineSpanPtr text)
    : text_(text ? std::move(text) : std::make_shared<TextSpan>()), paragraph_(platform) {}

void RenderParagraph::mark_needs_rebuild() {
  paragraph_.reset();
  mark_needs_layout();
}

void RenderParagraph::set_text(InlineSpanPtr t) {
  if (!t) t = std::make_shared<TextSpan>();
  if (t == text_ || t->equals(*text_)) {
    text_ = std::move(t);  // equal content; keep the new callbacks
    return;
  }
  text_ = std::move(t);
  mark_needs_rebuild();
}

#define VUI_SETTER(NAME, TYPE, FIELD)  \
  void RenderParagraph::NAME(TYPE v) { \
    if (v == FIELD) return;            \
    FIELD = v;                         \
    mark_needs_rebuild();              \
  }
VUI_SETTER(set_text_align, TextAlign, text_align_)
VUI_SETTER(set_text_direction, TextDirection, text_direction_)
VUI_SETTER(set_soft_wrap, bool, soft_wrap_)
VUI_SETTER(set_overflow, TextOverflow, overflow_)
#undef VUI_SETTER

std::span<const std::unique_ptr<RenderBox>> RenderParagraph::children() const {
  if (!rare_) return {};
  return rare_->children;
}

void RenderParagraph::visit_children(const std::function<void(RenderBox&)>& fn) const {
  for (const auto& c : children()) fn(*c);
}

std::size_t RenderParagraph::find(const RenderBox* child) const {
  const auto kids = children();
  for (std::size_t i = kids.size(); i-- > 0;) {
    if (kids[i].get() == child) return i;
  }
  throw UiError("child is not in this box");
}

void RenderParagraph::insert_child(std::unique_ptr<RenderBox> child, RenderBox* after) {
  const std::size_t at = after ? find(after) + 1 : 0;
  auto& kids = rare().children;
  RenderBox& c = **kids.insert(kids.begin() + std::ptrdiff_t(at), std::move(child));
  adopt_child(c);
}

std::unique_ptr<RenderBox> RenderParagraph::remove_child(RenderBox* child) {
  const std::size_t at = find(child);
  auto& kids = rare_->children;
  std::unique_ptr<RenderBox> out = std::move(kids[at]);
  kids.erase(kids.begin() + std::ptrdiff_t(at));
  drop_child(*out);
  return out;
}

void RenderParagraph::reserve_children(std::size_t n) {
  if (n > 0) rare().children.reserve(child_count() + n);
}

void RenderParagraph::move_child(RenderBox* child, RenderBox* after) {
  const std::size_t from = find(child);
  auto& kids = rare_->children;
  std::unique_ptr<RenderBox> c = std::move(kids[from]);
  kids.erase(kids.begin() + std::ptrdiff_t(from));
  const std::size_t at = after ? find(after) + 1 : 0;
  kids.insert(kids.begin() + std::ptrdiff_t(at), std::move(c));
  mark_needs_layout();
}

void RenderParagraph::setup_parent_data(RenderBox& child) const {
  if (!child.parent_data() || !dynamic_cast<TextParentData*>(child.parent_data()))
    emplace_parent_data<TextParentData>(child);
}

TextParentData& RenderParagraph::data(const RenderBox& child) {
  assert(dynamic_cast<TextParentData*>(child.parent_data()));
  return static_cast<TextParentData&>(*child.parent_data());
}

RenderParagraph::Rare& RenderParagraph::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

std::optional<Offset> RenderParagraph::pressed_at() const {
  if (!rare_ || std::isnan(rare_->down_x)) return std::nullopt;
  return Offset{rare_->down_x, rare_->down_y};
}

void RenderParagraph::set_pressed_at(std::optional<Offset> at) {
  if (!at && !rare_) return;
  Rare& r = rare();
  r.down_x = at ? float(at->dx) : std::numeric_limits<float>::quiet_NaN();
  r.down_y = at ? float(at->dy) : 0;
}

void RenderParagraph::set_max_lines(int lines) {
  if (lines == max_lines()) return;
  rare().max_lines = lines;
  mark_needs_rebuild();
}

void RenderParagraph::set_text_scale(double s) {
  if (s == text_scale()) return;
  rare().text_scale = s;
  mark_needs_rebuild();
}

ParagraphStyle RenderParagraph::style() const {
  ParagraphStyle s;
  s.text_align = text_align_;
  s.text_direction = text_direction_;
  s.max_lines = max_lines();
  if (overflow_ == TextOverflow::kEllipsis) {
    s.ellipsis = "\xE2\x80\xA6";
    // An ellipsis without a line limit still cuts a single unwrapped line.
    if (s.max_lines == 0 && !soft_wrap_) s.max_lines = 1;
  }
  s.text_scale = text_scale();
  return s;
}

std::vector<PlaceholderDimensions> RenderParagraph::placeholder_dimensions(const BoxConstraints& c,
                                                                           bool dry) {
  // Plain text (the most of it) has nothing to measure, nor spans worth walking.
  if (child_count() == 0) return {};
  std::vector<const PlaceholderSpan*> spans;
  collect_placeholders(*text_, spans);
  std::vector<PlaceholderDimensions> dims;
  BoxConstraints inner{0, c.max_width, 0, kInfinity};
  std::size_t i = 0;
  for (const auto& cp : children()) {
    PlaceholderDimensions d;
    const PlaceholderSpan* span = i < spans.size() ? spans[i] : nullptr;
    ++i;
    if (span) {
      d.alignment = span->alignment;
      d.baseline = span->baseline.value_or(TextBaseline::kAlphabetic);
    }
    if (dry) {
      d.size = cp->get_dry_layout(inner);
    } else {
      cp->layout(inner, true);
      d.size = cp->size();
      if (d.alignment == PlaceholderAlignment::kBaseline) {
        d.baseline_offset = cp->get_distance_to_baseline(d.baseline).value_or(d.size.height);
      }
    }
    if (dry && d.alignment == PlaceholderAlignment::kBaseline) d.baseline_offset = d.size.height;
    dims.push_back(d);
  }
  return dims;
}

Paragraph RenderParagraph::make(const BoxConstraints& c,
                                const std::vector<PlaceholderDimensions>& dims) const {
  Paragraph p = Paragraph::build(platform(), *text_, style(), dims);
  fit(p, c);
  return p;
}

void RenderParagraph::fit(Paragraph& p, const BoxConstraints& c) const {
  bool wrap = soft_wrap_ || overflow_ == TextOverflow::kEllipsis;
  double max_w = wrap ? c.max_width : kInfinity;
  // The lines at the offered width are what the fitted width is checked against. An earlier
  // layout may tell them (a table cell measured unbounded, then placed in a column at least as
  // wide as its text); else the text is laid out there, which also measures its intrinsic width.
  std::optional<LineCount> offered = p.known_lines(max_w);
  if (!offered) {
    p.layout(max_w);
    offered = p.lines();
  }
  // Laid out at its fitted width, the text is as wide as it needs (a layout at the offered width
  // that already is the fitted one is kept).
  double fitted = std::clamp(std::ceil(p.max_intrinsic_width()), c.min_width, c.max_width);
  if (!p.laid_out_at(max_w) || !std::isfinite(max_w) || fitted != p.width()) p.layout(fitted);
  // Unwrapped text keeps its lines: the fitted width can fall short of the text (a box narrower
  // than it, or an intrinsic width that lost a fraction on its way through the platform).
  if (!wrap && p.line_count() > offered->lines) p.layout(std::ceil(p.max_intrinsic_width()) + 1);
  // Text that fitted the offered width must not break or take an ellipsis at its fitted width for
  // the same lost fraction.
  if (wrap && fitted < max_w &&
      (p.line_count() > offered->lines || (!offered->exceeded && p.did_exceed_max_lines())))
    p.layout(std::min(max_w, fitted + 1));
}

void RenderParagraph::perform_layout() {
  const BoxConstraints& c = constraints();
  auto dims = placeholder_dimensions(c, false);
  // The text is built once for the placeholders' sizes; a new layout under other constraints
  // (a table cell measured, then placed) lays it out again, and builds it anew only when an inline
  // box changed its size.
  if (built_for(dims)) {
    fit(paragraph_, c);
  } else {
    paragraph_ = make(c, dims);
    if (rare_ || !dims.empty()) rare().built_dims = std::move(dims);
  }
  Size text_size{paragraph_.width(), paragraph_.height()};
  set_size(c.constrain(text_size));
  needs_clip_ = overflow_ != TextOverflow::kVisible &&
                (paragraph_.did_exceed_max_lines() || text_size.width > size().width + 1e-9 ||
                 text_size.height > size().height + 1e-9);
  if (child_count() == 0) return;
  auto boxes = paragraph_.placeholder_boxes();
  std::size_t i = 0;
  for (const auto& cp : children()) {
    data(*cp).offset = i < boxes.size() ? boxes[i].rect.top_left() : Offset{};
    ++i;
  }
}

Size RenderParagraph::compute_dry_layout(const BoxConstraints& c) {
  Paragraph p = make(c, placeholder_dimensions(c, true));
  return c.constrain({p.width(), p.height()});
}

template <typename F>
double RenderParagraph::intrinsic_width(F&& of) {
  // Intrinsic widths do not depend on the layout width: the laid-out text knows them when it was
  // built for the placeholder sizes they are measured with.
  auto dims = placeholder_dimensions(BoxConstraints{}, true);
  if (built_for(dims)) return std::ceil(of(paragraph_));
  Paragraph p = Paragraph::build(platform(), *text_, style(), dims);
  p.layout(kInfinity);
  return std::ceil(of(p));
}

double RenderParagraph::compute_min_intrinsic_width(double) {
  return intrinsic_width([](const Paragraph& p) { return p.min_intrinsic_width(); });
}

double RenderParagraph::compute_max_intrinsic_width(double) {
  return intrinsic_width([](const Paragraph& p) { return p.max_intrinsic_width(); });
}

double RenderParagraph::compute_min_intrinsic_height(double w) {
  BoxConstraints c{0, w, 0, kInfinity};
  return make(c, placeholder_dimensions(c, true)).height();
}

std::optional<double> RenderParagraph::compute_distance_to_actual_baseline(TextBaseline b) {
  if (!paragraph_.handle()) return std::nullopt;
  return paragraph_.baseline(b);
}

void RenderParagraph::paint(PaintingContext& context, Offset offset) {
  if (!paragraph_.handle()) return;
  auto draw = [this](PaintingContext& ctx, Offset o) {
    ctx.canvas().draw_paragraph(paragraph_, o);
    paint_children(ctx, o);
  };
  if (needs_clip_) {
    context.push_clip_rect(offset, Rect::from_offset_size({}, size()), draw);
  } else {
    draw(context, offset);
  }
}

}  // namespace velmora::ui

namespace velmora::ui {

std::optional<int> RenderParagraph::cursor_at(Offset local) {
  if (!paragraph_.handle()) return std::nullopt;
  // Only over a character's own box: past the end of a line the caret position still names
  // the line's last character.
  int caret = paragraph_.position_for_offset(local).offset;
  for (int at : {caret, caret - 1}) {
    if (at < 0) continue;
    for (const TextBox& b : paragraph_.boxes_for_range(at, at + 1)) {
      if (!b.rect.contains(local)) continue;
      int pos = 0;
      std::optional<int> cursor;
      span_cursor_at(*text_, at, pos, std::nullopt, cursor);
      return cursor;
    }
  }
  return std::nullopt;
}

}  // namespace velmora::ui
