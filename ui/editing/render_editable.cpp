/*
 * A render box that lays out a display copy of the value's text as one paragraph and paints the
 * selection, the text (or the hint) and the caret, clipped to its size. Setters compare against
 * the current state and mark layout or paint only on change. dirty() drops the cached paragraphs
 * so that perform_layout rebuilds them. Byte offsets in the value are mapped to paragraph indices
 * through to_display and from_display: UTF-16 units, or code points when obscured. perform_layout
 * sizes the box and then adjusts scroll_ to keep the caret in view. Pointer events become
 * on_press, on_drag and on_secondary_press callbacks carrying byte offsets.
 */
#include "ui/editing/render_editable.h"

#include <cmath>

#include "ui/editing/text_boundaries.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/pointer_event.h"

namespace velmora::ui {

namespace tb = text_boundary;

namespace {
constexpr const char* kBullet = "\xE2\x80\xA2";  // •
}

RenderEditable::RenderEditable(const Platform& platform) : platform_(platform) {}

void RenderEditable::dirty() {
  paragraph_.reset();
  hint_paragraph_.reset();
  mark_needs_layout();
}

void RenderEditable::set_value(const TextEditingValue& v) {
  if (v == value_) return;
  // The composing range is part of the built paragraph because it is underlined, so a change to it
  // needs a rebuild just like a text change.
  const bool text_changed = v.text != value_.text || v.composing != value_.composing;
  value_ = v;
  if (text_changed) {
    rebuild_display();
    dirty();
  } else {
    mark_needs_layout();  // the caret may need scrolling into view
  }
}

void RenderEditable::set_style(const TextStyle& s) {
  if (s == style_) return;
  style_ = s;
  dirty();
}

void RenderEditable::set_hint(std::string hint, const TextStyle& style) {
  if (hint == hint_ && style == hint_style_) return;
  hint_ = std::move(hint);
  hint_style_ = style;
  dirty();
}

void RenderEditable::set_obscure(bool o) {
  if (o == obscure_) return;
  obscure_ = o;
  rebuild_display();
  dirty();
}

// The bounds are normalised first. A negative max_lines becomes 0, and min_lines is at least 1 and
// no larger than a nonzero max, so set_lines(5, 3) stores 3 and 3. A change of line count resets
// scroll_.
void RenderEditable::set_lines(int min_lines, int max_lines) {
  max_lines = std::max(max_lines, 0);
  min_lines = std::max(min_lines, 1);
  if (max_lines > 0) min_lines = std::min(min_lines, max_lines);
  if (min_lines == min_lines_ && max_lines == max_lines_) return;
  min_lines_ = min_lines;
  max_lines_ = max_lines;
  scroll_ = 0;
  dirty();
}

void RenderEditable::set_expands(bool e) {
  if (e == expands_) return;
  // Expanding changes only the box height and not the paragraph, so the cached paragraphs are
  // kept.
  expands_ = e;
  mark_needs_layout();
}

void RenderEditable::set_text_align(TextAlign a) {
  if (a == align_) return;
  align_ = a;
  dirty();
}

void RenderEditable::set_text_scale(double s) {
  if (s == text_scale_) return;
  text_scale_ = s;
  dirty();
}

void RenderEditable::set_cursor_color(Color c) {
  if (c == cursor_color_) return;
  cursor_color_ = c;
  mark_needs_paint();
}

void RenderEditable::set_selection_color(Color c) {
  if (c == selection_color_) return;
  selection_color_ = c;
  mark_needs_paint();
}

void RenderEditable::set_focused(bool f) {
  if (f == focused_) return;
  focused_ = f;
  mark_needs_paint();
}

void RenderEditable::set_caret_on(bool on) {
  if (on == caret_on_) return;
  caret_on_ = on;
  mark_needs_paint();
}

void RenderEditable::rebuild_display() {
  if (obscure_) {
    display_.clear();
    // One bullet per code point, so bullet index n matches the nth code point of the text.
    for (int n = tb::code_points(value_.text); n > 0; --n) display_ += kBullet;
    return;
  }
  // Line breaks are shown as plain LF (CR LF as a space and LF), so the display keeps the
  // text's byte and UTF-16 offsets.
  display_ = value_.text;
  for (std::size_t i = 0; i < display_.size(); ++i) {
    if (display_[i] != '\r') continue;
    // Each byte is replaced in place: CR before LF becomes a space, and a lone CR becomes LF. This
    // keeps the length unchanged.
    display_[i] = (i + 1 < display_.size() && display_[i + 1] == '\n') ? ' ' : '\n';
  }
}

int RenderEditable::to_display(int offset) const {
  // When obscured, the paragraph index is the number of code points before the offset, because
  // each bullet is one UTF-16 unit.
  if (obscure_)
    return tb::code_points(
        std::string_view(value_.text)
            .substr(0, std::size_t(std::clamp(offset, 0, int(value_.text.size())))));
  return tb::utf16_length(value_.text, offset);
}

int RenderEditable::from_display(int units) const {
  if (obscure_) return tb::advance_code_points(value_.text, units);
  // snap keeps the result off the middle of a code point or a CR LF pair.
  return tb::snap(value_.text, tb::from_utf16(value_.text, units));
}

Paragraph RenderEditable::build(const std::string& text, const TextStyle& style,
                                bool with_composing) const {
  ParagraphStyle ps;
  ps.text_align = align_;
  ps.text_scale = text_scale_;
  ps.default_style = style;
  const TextRange c = value_.composing;
  // The underline is skipped when obscured and when the composing range does not fit the text
  // being built.
  if (with_composing && !obscure_ && c.valid() && !c.collapsed() && c.end <= int(text.size())) {
    TextStyle underline;
    underline.decoration = TextDecoration::underline();
    std::vector<InlineSpanPtr> parts;
    parts.push_back(text_span(text.substr(0, std::size_t(c.start))));
    parts.push_back(
        text_span(text.substr(std::size_t(c.start), std::size_t(c.end - c.start)), underline));
    parts.push_back(text_span(text.substr(std::size_t(c.end))));
    return Paragraph::build(platform_, TextSpan("", style, std::move(parts)), ps);
  }
  return Paragraph::build(platform_, TextSpan(text, style), ps);
}

double RenderEditable::layout_width(double max_width) const {
  // A single line or an unbounded width is laid out without wrapping. Otherwise the caret width is
  // reserved so that a caret at a line's end still fits inside the box.
  if (single_line() || !std::isfinite(max_width)) return kInfinity;
  return std::max(0.0, max_width - kCaretWidth);
}

double RenderEditable::line_height() const {
  // Before any layout has recorded a line height, 1.2 times the font size is used.
  return line_height_ > 0 ? line_height_
                          : style_.font_size.value_or(TextStyle::kDefaultFontSize) * 1.2;
}

Size RenderEditable::measure(const BoxConstraints& c, Paragraph& p, double line_h) const {
  double content_w = p.max_intrinsic_width();
  // With no text, a wider hint widens the intrinsic width so that the hint is not clipped.
  if (value_.text.empty() && !hint_.empty()) {
    Paragraph h = build(hint_, style_.merge(hint_style_), false);
    h.layout(kInfinity);
    content_w = std::max(content_w, h.max_intrinsic_width());
  }
  const double w = std::isfinite(c.max_width) ? c.max_width : std::ceil(content_w) + kCaretWidth;
  double h = line_h;
  if (!single_line()) {
    const int lines = std::max(p.line_count(), 1);
    int shown = std::max(lines, min_lines_);
    if (max_lines_ > 0) shown = std::min(shown, max_lines_);
    // With 2 laid-out lines and min_lines 3, the height is 3 × line_h. When no bound applies, the
    // paragraph's own height is used.
    h = shown == lines ? p.height() : shown * line_h;
    if (expands_ && std::isfinite(c.max_height)) h = c.max_height;
  }
  return c.constrain({w, h});
}

void RenderEditable::perform_layout() {
  const BoxConstraints& c = constraints();
  const double lw = layout_width(c.max_width);
  // The paragraph is built lazily here after dirty() and reused while only selection or paint
  // state changes.
  if (!paragraph_) paragraph_.emplace(build(display_, style_, true));
  paragraph_->layout(lw);
  if (!hint_.empty() && !hint_paragraph_) {
    hint_paragraph_.emplace(build(hint_, style_.merge(hint_style_), false));
  }
  if (hint_paragraph_) hint_paragraph_->layout(lw);
  auto lines = paragraph_->line_metrics();
  // The first line's height is kept so that the height and the caret size stay right for an empty
  // text.
  if (!lines.empty()) line_height_ = lines.front().height;
  set_size(measure(c, *paragraph_, line_height()));
  // This must come after set_size, because reveal_caret scrolls against size().
  reveal_caret();
}

Size RenderEditable::compute_dry_layout(const BoxConstraints& c) {
  // A throwaway paragraph is used so that dry layout leaves the cached paragraph and scroll_
  // untouched.
  Paragraph p = build(display_, style_, true);
  p.layout(layout_width(c.max_width));
  auto lines = p.line_metrics();
  return measure(c, p, lines.empty() ? line_height() : lines.front().height);
}

double RenderEditable::compute_max_intrinsic_width(double) {
  return compute_dry_layout(BoxConstraints{0, kInfinity, 0, kInfinity}).width;
}

double RenderEditable::compute_min_intrinsic_height(double w) {
  return compute_dry_layout(BoxConstraints{0, w, 0, kInfinity}).height;
}

std::optional<double> RenderEditable::compute_distance_to_actual_baseline(TextBaseline b) {
  if (!paragraph_) return std::nullopt;
  // The baseline follows the vertical scroll of a multi-line field; a horizontal scroll does not
  // move it.
  return paragraph_->baseline(b) - (single_line() ? 0 : scroll_);
}

Rect RenderEditable::raw_caret(int offset) const {
  const double h = line_height();
  if (!paragraph_) return Rect::from_ltwh(0, 0, kCaretWidth, h);
  const int d = to_display(offset);
  const auto lines = paragraph_->line_metrics();
  if (lines.empty()) return Rect::from_ltwh(0, 0, kCaretWidth, h);
  const LineMetrics* line = &lines.front();
  // The last line whose start is at or before the caret is taken, so an offset at a wrap point
  // belongs to the following line.
  for (const auto& l : lines) {
    if (l.start_index <= d) line = &l;
  }
  double x = line->left;
  if (d > line->start_index) {
    const int before = to_display(tb::previous(value_.text, offset));
    auto boxes = paragraph_->boxes_for_range(before, d);
    // The caret sits at the right edge of the box of the character before it. With no boxes it
    // sits at the end of the line.
    x = boxes.empty() ? line->left + line->width : boxes.back().rect.right;
  }
  const double top = line->baseline - line->ascent;
  return Rect::from_ltwh(x, top, kCaretWidth, line->ascent + line->descent);
}

Rect RenderEditable::caret_rect(int offset) const {
  const Rect r = raw_caret(offset);
  // Horizontal scroll applies for one line and vertical scroll for several, matching paint().
  return single_line() ? r.shift({-scroll_, 0}) : r.shift({0, -scroll_});
}

void RenderEditable::reveal_caret() {
  const Rect caret = raw_caret(value_.selection.extent);
  if (single_line()) {
    const double view = size().width;
    const double content = std::max(paragraph_->max_intrinsic_width() + kCaretWidth, view);
    // For example, with a view width of 100, caret.right at 130 and scroll_ at 0, scroll_ becomes
    // 30. The clamp then keeps scroll_ inside the content.
    if (caret.right - scroll_ > view) scroll_ = caret.right - view;
    if (caret.left < scroll_) scroll_ = caret.left;
    scroll_ = std::clamp(scroll_, 0.0, content - view);
  } else {
    const double view = size().height;
    const double content = std::max(paragraph_->height(), view);
    if (caret.bottom - scroll_ > view) scroll_ = caret.bottom - view;
    if (caret.top < scroll_) scroll_ = caret.top;
    scroll_ = std::clamp(scroll_, 0.0, content - view);
  }
}

int RenderEditable::offset_at(Offset local) const {
  if (!paragraph_) return 0;
  // The scroll is added back so that the point is in paragraph coordinates.
  const Offset p = single_line() ? local + Offset{scroll_, 0} : local + Offset{0, scroll_};
  return from_display(paragraph_->position_for_offset(p).offset);
}

int RenderEditable::vertical_move(int offset, int lines_down, std::optional<double>& goal_x) const {
  if (!paragraph_) return offset;
  const Rect caret = raw_caret(offset);
  // goal_x is filled once and kept by the caller across moves, so passing through a short line
  // returns to the original column.
  if (!goal_x) goal_x = caret.left;
  const auto lines = paragraph_->line_metrics();
  int index = 0;
  for (int i = 0; i < int(lines.size()); ++i) {
    const double top = lines[std::size_t(i)].baseline - lines[std::size_t(i)].ascent;
    // A 0.5 tolerance absorbs rounding between the caret's top and the line's top.
    if (top <= caret.top + 0.5) index = i;
  }
  const int target = index + lines_down;
  if (target < 0) return 0;
  if (target >= int(lines.size())) return int(value_.text.size());
  const LineMetrics& l = lines[std::size_t(target)];
  // The line is probed halfway up its ascent, which is safely inside the line.
  const double y = l.baseline - l.ascent / 2;
  return from_display(paragraph_->position_for_offset({*goal_x, y}).offset);
}

std::pair<int, int> RenderEditable::visual_line(int offset) const {
  if (!paragraph_) return {0, int(value_.text.size())};
  const int d = to_display(offset);
  const auto lines = paragraph_->line_metrics();
  if (lines.empty()) return {0, int(value_.text.size())};
  const LineMetrics* line = &lines.front();
  for (const auto& l : lines) {
    if (l.start_index <= d) line = &l;
  }
  int end = from_display(line->end_index);
  // A soft-wrapped line ends before the spaces it broke after.
  if (!line->hard_break && line != &lines.back()) {
    while (end > 0 && value_.text[std::size_t(end - 1)] == ' ' &&
           end > from_display(line->start_index))
      --end;
  }
  return {from_display(line->start_index), end};
}

void RenderEditable::paint(PaintingContext& context, Offset offset) {
  if (!paragraph_) return;
  context.push_clip_rect(
      offset, Rect::from_offset_size({}, size()), [this](PaintingContext& ctx, Offset o) {
        const Offset shift = single_line() ? Offset{-scroll_, 0} : Offset{0, -scroll_};
        const Offset at = o + shift;
        Canvas& canvas = ctx.canvas();
        const TextSelection sel = value_.selection;
        // The selection is drawn before the text so that it lies behind it, and only while
        // focused.
        if (focused_ && !sel.is_collapsed()) {
          for (const TextBox& b :
               paragraph_->boxes_for_range(to_display(sel.start()), to_display(sel.end()), true))
            canvas.draw_rect(b.rect.shift(at), Paint::fill(selection_color_));
        }
        // The hint replaces the text only when the text is empty and a hint was laid out.
        const bool show_hint = value_.text.empty() && hint_paragraph_;
        canvas.draw_paragraph(show_hint ? *hint_paragraph_ : *paragraph_, at);
        // The caret is drawn only for a collapsed selection, in its blink-on phase.
        if (focused_ && caret_on_ && sel.is_collapsed()) {
          canvas.draw_rect(raw_caret(sel.extent).shift(at), Paint::fill(cursor_color_));
        }
      });
}

void RenderEditable::handle_event(const PointerEvent& e, Offset local) {
  switch (e.phase) {
    case PointerPhase::kDown: {
      // Bit 2 of buttons is the secondary button. It opens its callback and skips click counting.
      if ((e.buttons & 2u) != 0 && on_secondary_press) {
        on_secondary_press(offset_at(local), e.position);
        return;
      }
      if ((e.buttons & 1u) == 0) return;  // the primary button places the caret
      const Offset d = e.position - last_press_;
      // A press counts as a further click within 500 ms and 4 px on each axis. Presses at 0 and
      // 300000 µs, 2 px apart, give clicks_ 2.
      const bool again = last_press_us_ >= 0 && e.time_us - last_press_us_ <= kMultiClickUs &&
                         std::abs(d.dx) <= kMultiClickSlop && std::abs(d.dy) <= kMultiClickSlop;
      clicks_ = again ? clicks_ + 1 : 1;
      last_press_us_ = e.time_us;
      last_press_ = e.position;
      pressed_ = true;
      if (on_press) on_press(offset_at(local), clicks_);
      break;
    }
    case PointerPhase::kMove:
      if (pressed_ && on_drag) on_drag(offset_at(local));
      break;
    case PointerPhase::kUp:
    case PointerPhase::kCancel:
      // Releasing or cancelling ends drag reporting.
      pressed_ = false;
      break;
    case PointerPhase::kScroll:
      // The wheel scrolls a field of several lines through its text (until the next edit
      // brings the caret back into view).
      if (!single_line() && paragraph_) {
        const double max = std::max(0.0, paragraph_->height() - size().height);
        // The scroll is clamped between 0 and the overflow. The next layout's reveal_caret can
        // move it again.
        const double to = std::clamp(scroll_ + e.scroll_delta.dy, 0.0, max);
        if (to != scroll_) {
          scroll_ = to;
          mark_needs_paint();
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace velmora::ui
