/*
 * Builds a platform paragraph from a span tree and reads layout results back through the text
 * table. build converts the paragraph style, then walks the tree depth-first: for each span it
 * pushes the converted style, adds the text or placeholder, and pops. Converted styles are cached
 * per style object for one build only. Paragraph owns the built handle and frees it on destruction
 * or move-assignment. It also remembers the last layout width and the widest width laid out so
 * far, which lets known_lines answer for some widths without a new layout.
 */
#include "ui/painting/paragraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "ui/foundation/inline_vector.h"
#include "ui/foundation/ui_error.h"
#include "ui/painting/platform.h"

namespace velmora::ui {

namespace {

// Fills a vui_text_style from the set fields of a TextStyle; keeps the family strings alive.
// The lists are short (a family or two), so they sit in the holder, which stays where it is made.
struct StyleHolder {
  vui_text_style s{};
  InlineVector<vui_string, 2> families;
  InlineVector<vui_text_shadow, 1> shadows;

  // Only set fields get a mask bit. The family strings and the locale point into the TextStyle's
  // own strings, so that style must outlive the holder.
  StyleHolder(const TextStyle& t, double text_scale) {
    s.struct_size = sizeof s;
    if (t.color) {
      s.mask |= VUI_STYLE_COLOR;
      s.color = t.color->argb;
    }
    if (t.font_size) {
      s.mask |= VUI_STYLE_FONT_SIZE;
      // Font size is scaled here, so a 14 px style at text_scale 1.5 reaches the table as 21.
      s.font_size = float(*t.font_size * text_scale);
    }
    if (t.font_weight) {
      s.mask |= VUI_STYLE_FONT_WEIGHT;
      s.font_weight = t.font_weight->value;
    }
    if (t.font_style) {
      s.mask |= VUI_STYLE_ITALIC;
      s.italic = *t.font_style == FontStyle::kItalic;
    }
    if (t.font_family) {
      s.mask |= VUI_STYLE_FONT_FAMILIES;
      for (const auto& f : *t.font_family) families.push_back({f.data(), f.size()});
      s.font_family_count = int32_t(families.size());
      s.font_families = families.data();
    }
    if (t.letter_spacing) {
      s.mask |= VUI_STYLE_LETTER_SPACING;
      s.letter_spacing = float(*t.letter_spacing);
    }
    if (t.word_spacing) {
      s.mask |= VUI_STYLE_WORD_SPACING;
      s.word_spacing = float(*t.word_spacing);
    }
    if (t.height) {
      s.mask |= VUI_STYLE_HEIGHT;
      s.height = float(*t.height);
    }
    // Setting any one decoration field sends all four. An unset colour falls back to the text
    // colour and then to opaque black, and an unset thickness falls back to 1.
    if (t.decoration || t.decoration_color || t.decoration_style || t.decoration_thickness) {
      s.mask |= VUI_STYLE_DECORATION;
      s.decoration = t.decoration ? t.decoration->bits : 0;
      s.decoration_color =
          t.decoration_color ? t.decoration_color->argb : (t.color ? t.color->argb : 0xff000000u);
      s.decoration_style = t.decoration_style ? int32_t(*t.decoration_style) : 0;
      s.decoration_thickness = t.decoration_thickness ? float(*t.decoration_thickness) : 1.0f;
    }
    if (t.background_color) {
      s.mask |= VUI_STYLE_BACKGROUND;
      s.background_color = t.background_color->argb;
    }
    if (t.shadows) {
      s.mask |= VUI_STYLE_SHADOWS;
      for (const auto& sh : *t.shadows) {
        // Converts blur radius to sigma as BoxShadow::blur_sigma does; a radius of 3 gives about
        // 2.23.
        shadows.push_back({sh.color.argb, float(sh.offset.dx), float(sh.offset.dy),
                           float(sh.blur_radius * 0.57735 + 0.5)});
      }
      s.shadow_count = int32_t(shadows.size());
      s.shadows = shadows.data();
    }
    if (t.locale) {
      s.mask |= VUI_STYLE_LOCALE;
      s.locale = {t.locale->data(), t.locale->size()};
    }
  }
};

// State for one build: the builder, the placeholder sizes consumed in tree order, and the cache of
// converted styles.
struct BuildState {
  BuildState(const vui_text_api& api, vui_paragraph_builder* b,
             const std::vector<PlaceholderDimensions>& placeholders, double text_scale)
      : api(api), b(b), placeholders(placeholders), text_scale(text_scale) {}
  // near_room holds objects built in place, which a member-wise copy would neither construct nor
  // destroy correctly.
  BuildState(const BuildState&) = delete;
  BuildState& operator=(const BuildState&) = delete;
  // Destroys only the near_count holders actually constructed; the holders in the map free
  // themselves.
  ~BuildState() {
    for (std::size_t i = 0; i < near_count; ++i) std::destroy_at(near(i));
  }

  const vui_text_api& api;
  vui_paragraph_builder* b;
  const std::vector<PlaceholderDimensions>& placeholders;
  double text_scale;
  std::size_t next_placeholder = 0;
  // Spans that share a style object share its converted form: a listing pushes a style per
  // token and has a handful of them. The first few sit here, searched in turn (most paragraphs
  // have one or two styles, so only those made are set up and torn down); more go to the map,
  // which is bounded for paragraphs whose spans each have their own.
  static constexpr std::size_t kNear = 8;
  static constexpr std::size_t kMaxHolders = 64;
  std::array<const TextStyle*, kNear> near_keys;
  alignas(StyleHolder) std::byte near_room[kNear][sizeof(StyleHolder)];
  std::size_t near_count = 0;
  // Created on first use, so paragraphs with few styles never allocate the map.
  std::unique_ptr<std::unordered_map<const TextStyle*, std::unique_ptr<StyleHolder>>> holders;

  StyleHolder* near(std::size_t i) {
    return std::launder(reinterpret_cast<StyleHolder*>(near_room[i]));
  }

  // Keys are style object addresses, not values, so two equal styles held in separate objects are
  // converted twice. With 100 distinct objects, 8 go in the near slots and 64 in the map, and the
  // last 28 get nullptr, leaving the caller to convert each push.
  const StyleHolder* holder_of(const TextStyle* key) {
    for (std::size_t i = 0; i < near_count; ++i) {
      if (near_keys[i] == key) return near(i);
    }
    if (near_count < kNear) {
      near_keys[near_count] = key;
      // near_count rises only after the constructor returns, so a throwing constructor leaves
      // nothing for the destructor to tear down.
      const StyleHolder* h = ::new (near_room[near_count]) StyleHolder(*key, text_scale);
      ++near_count;
      return h;
    }
    if (!holders) holders = std::make_unique<decltype(holders)::element_type>();
    if (auto it = holders->find(key); it != holders->end()) return it->second.get();
    if (holders->size() >= kMaxHolders) return nullptr;
    return holders->emplace(key, std::make_unique<StyleHolder>(*key, text_scale))
        .first->second.get();
  }
};

// Most spans are plain text spans: their exact type is checked before the cast looks further.
const TextSpan* as_text(const InlineSpan& span) {
  // The exact-type compare is cheap, and dynamic_cast still catches classes derived from TextSpan.
  if (typeid(span) == typeid(TextSpan)) return static_cast<const TextSpan*>(&span);
  return dynamic_cast<const TextSpan*>(&span);
}

// Pushes a style that has no converted form kept (past the bound on kept ones): converted here,
// away from add_span, whose every call would otherwise set up and tear down the room for one.
[[gnu::noinline]] void push_own_style(BuildState& st, const TextStyle& style) {
  // The holder is destroyed when this function returns, right after the push that reads it.
  const StyleHolder own(style, st.text_scale);
  st.api.builder_push_style(st.b, &own.s);
}

// Every style pushed here is popped after the span and its children. A child's style therefore
// nests inside its parent's, and the builder's style stack is balanced when the walk ends.
void add_span(BuildState& st, const InlineSpan& span) {
  bool pushed = false;
  if (span.style) {
    const TextStyle* key = &*span.style;
    if (const StyleHolder* holder = st.holder_of(key)) {
      st.api.builder_push_style(st.b, &holder->s);
    } else {
      push_own_style(st, *key);
    }
    pushed = true;
  }
  if (auto* t = as_text(span)) {
    if (!t->text.empty()) st.api.builder_add_text(st.b, t->text.data(), t->text.size());
    for (const auto& c : t->children) add_span(st, *c);
  } else if (auto* p = dynamic_cast<const PlaceholderSpan*>(&span)) {
    PlaceholderDimensions d;
    // Placeholders take dimensions in the order they appear in the depth-first walk. One past the
    // end of the list gets default dimensions, but the counter still advances.
    if (st.next_placeholder < st.placeholders.size()) d = st.placeholders[st.next_placeholder];
    ++st.next_placeholder;
    // A baseline set on the span overrides the one in its dimensions.
    st.api.builder_add_placeholder(st.b, float(d.size.width), float(d.size.height),
                                   int32_t(p->alignment), float(d.baseline_offset),
                                   int32_t(p->baseline.value_or(d.baseline)));
  }
  if (pushed) st.api.builder_pop_style(st.b);
}

// The UTF-8 bytes the builder is given for the span tree (a placeholder as U+FFFC).
std::size_t text_size_of(const InlineSpan& span) {
  // Must agree with what add_span hands the builder: empty text adds nothing in either, and a
  // placeholder counts the 3 bytes of U+FFFC.
  if (auto* t = as_text(span)) {
    std::size_t n = t->text.size();
    for (const auto& c : t->children) n += text_size_of(*c);
    return n;
  }
  return dynamic_cast<const PlaceholderSpan*>(&span) ? 3 : 0;
}

int32_t to_vui_align(TextAlign a) {
  switch (a) {
    case TextAlign::kLeft:
      return VUI_TEXT_ALIGN_LEFT;
    case TextAlign::kRight:
      return VUI_TEXT_ALIGN_RIGHT;
    case TextAlign::kCenter:
      return VUI_TEXT_ALIGN_CENTER;
    case TextAlign::kJustify:
      return VUI_TEXT_ALIGN_JUSTIFY;
    case TextAlign::kStart:
      return VUI_TEXT_ALIGN_START;
    case TextAlign::kEnd:
      return VUI_TEXT_ALIGN_END;
  }
  return VUI_TEXT_ALIGN_START;
}

}  // namespace

Paragraph Paragraph::build(const Platform& platform, const InlineSpan& span,
                           const ParagraphStyle& style,
                           const std::vector<PlaceholderDimensions>& placeholders) {
  const vui_text_api& api = platform.text();
  // The paragraph's own style: what the default style sets, black 14 px text of normal weight
  // where it does not.
  StyleHolder def(style.default_style, style.text_scale);
  // Each default fills only a field the default style left unset, so a style that sets just a
  // colour keeps it and gains a size and a weight.
  if (!(def.s.mask & VUI_STYLE_COLOR)) {
    def.s.mask |= VUI_STYLE_COLOR;
    def.s.color = colors::kBlack.argb;
  }
  if (!(def.s.mask & VUI_STYLE_FONT_SIZE)) {
    def.s.mask |= VUI_STYLE_FONT_SIZE;
    def.s.font_size = float(TextStyle::kDefaultFontSize * style.text_scale);
  }
  if (!(def.s.mask & VUI_STYLE_FONT_WEIGHT)) {
    def.s.mask |= VUI_STYLE_FONT_WEIGHT;
    def.s.font_weight = FontWeight::normal().value;
  }
  vui_paragraph_style ps{};
  ps.struct_size = sizeof ps;
  ps.text_align = to_vui_align(style.text_align);
  ps.text_direction =
      style.text_direction == TextDirection::kRtl ? VUI_TEXT_DIRECTION_RTL : VUI_TEXT_DIRECTION_LTR;
  ps.max_lines = style.max_lines;
  ps.ellipsis = {style.ellipsis.data(), style.ellipsis.size()};
  ps.height = style.default_style.height ? float(*style.default_style.height) : 0.0f;
  // The struct is copied, but its family and shadow pointers still point into def, which lives
  // until build returns.
  ps.default_style = def.s;
  ps.text_size = text_size_of(span);
  vui_paragraph_builder* b = api.builder_new(platform.ctx(), &ps);
  if (!b) throw UiError("platform could not make a paragraph builder");
  BuildState st{api, b, placeholders, style.text_scale};
  add_span(st, span);
  vui_paragraph* p = api.builder_build(b);
  if (!p) throw UiError("platform could not build a paragraph");
  return Paragraph(platform, p);
}

Paragraph& Paragraph::operator=(Paragraph&& o) noexcept {
  if (this != &o) {
    // Frees this paragraph's own handle before taking the other's. Nulling o.p_ stops the
    // moved-from object's destructor from freeing the handle a second time.
    if (p_) api().paragraph_free(p_);
    platform_ = o.platform_;
    p_ = o.p_;
    m_ = o.m_;
    laid_out_at_ = o.laid_out_at_;
    widest_ = o.widest_;
    o.p_ = nullptr;
  }
  return *this;
}

inline const vui_text_api& Paragraph::api() const {
  return platform_->text();
}

Paragraph::~Paragraph() {
  if (p_) api().paragraph_free(p_);
}

vui_paragraph_metrics Paragraph::platform_metrics() const {
  vui_paragraph_metrics m{};
  m.struct_size = sizeof m;
  // Before any layout, or with no handle, every metric reads as zero.
  if (p_ && laid_out()) api().paragraph_metrics(p_, &m);
  return m;
}

double Paragraph::longest_line() const {
  return platform_metrics().longest_line;
}

double Paragraph::min_intrinsic_width() const {
  return platform_metrics().min_intrinsic_width;
}

double Paragraph::alphabetic_baseline() const {
  return platform_metrics().alphabetic_baseline;
}

double Paragraph::ideographic_baseline() const {
  return platform_metrics().ideographic_baseline;
}

void Paragraph::layout(double width) {
  // Returns early when laid_out_at reports this width, so laying out again at one width costs no
  // table call.
  if (laid_out_at(width)) return;
  const float w = float(width);
  api().paragraph_layout(p_, w);
  vui_paragraph_metrics m{};
  m.struct_size = sizeof m;
  api().paragraph_metrics(p_, &m);
  m_ = {m.width, m.height, m.max_intrinsic_width, m.line_count, m.did_exceed_max_lines != 0};
  laid_out_at_ = w;
  // widest_ keeps the largest width laid out so far and its line count; narrower layouts leave it
  // alone.
  if (w >= widest_.width) widest_ = {w, m_.line_count, m_.did_exceed_max_lines};
}

// Answers without a new layout at the current or the widest width, or at a width between them when
// both gave the same count, which the code takes to hold across that range. With 2 lines at 300
// and at 500, a width of 400 gives 2; with 1 line at 500 instead, 450 gives none.
std::optional<LineCount> Paragraph::known_lines(double width) const {
  if (!laid_out()) return std::nullopt;
  if (laid_out_at(width)) return lines();
  const float w = float(width);
  const LineCount widest{widest_.lines, widest_.exceeded};
  if (w == widest_.width) return widest;
  if (laid_out_at_ <= w && w <= widest_.width && lines() == widest) return lines();
  return std::nullopt;
}

std::vector<LineMetrics> Paragraph::line_metrics() const {
  // A first call with no buffer returns the line count; the second call fills at most cap entries.
  int32_t n = api().paragraph_line_metrics(p_, nullptr, 0);
  // Most paragraphs have a line or a few: those are read into the stack.
  std::array<vui_line_metrics, 4> near{};
  std::vector<vui_line_metrics> far;
  vui_line_metrics* raw = near.data();
  int32_t cap = int32_t(near.size());
  // More than four lines move to a heap buffer sized to the count, so 6 lines are read into a
  // vector of 6.
  if (n > cap) {
    far.resize(std::size_t(n));
    raw = far.data();
    cap = n;
  }
  n = api().paragraph_line_metrics(p_, raw, cap);
  std::vector<LineMetrics> out;
  // The second count may differ from the first. It is clamped to the buffer, and a negative count
  // gives an empty result.
  out.reserve(std::size_t(std::clamp(n, 0, cap)));
  for (int32_t i = 0; i < n && i < cap; ++i) {
    const auto& r = raw[i];
    out.push_back({r.start_index, r.end_index, r.hard_break != 0, r.ascent, r.descent,
                   r.unscaled_ascent, r.height, r.width, r.left, r.baseline, r.line_number});
  }
  return out;
}

namespace {
// Reads only entries that were both reported and present in the buffer, so a count larger than the
// buffer is cut to the buffer's size.
std::vector<TextBox> convert(const std::vector<vui_text_box>& raw, int32_t n) {
  std::vector<TextBox> out;
  for (int32_t i = 0; i < n && i < int32_t(raw.size()); ++i) {
    const auto& r = raw[std::size_t(i)].rect;
    out.push_back({Rect(r.left, r.top, r.right, r.bottom),
                   raw[std::size_t(i)].direction == VUI_TEXT_DIRECTION_RTL ? TextDirection::kRtl
                                                                           : TextDirection::kLtr});
  }
  return out;
}
}  // namespace

std::vector<TextBox> Paragraph::boxes_for_range(int start, int end, bool max_height) const {
  int32_t hs = max_height ? VUI_BOX_HEIGHT_MAX : VUI_BOX_HEIGHT_TIGHT;
  int32_t n = api().paragraph_boxes_for_range(p_, start, end, hs, nullptr, 0);
  // A negative count gives an empty buffer, and the second call is told the buffer's real size.
  std::vector<vui_text_box> raw(std::size_t(std::max(n, 0)));
  n = api().paragraph_boxes_for_range(p_, start, end, hs, raw.data(), int32_t(raw.size()));
  return convert(raw, n);
}

std::vector<TextBox> Paragraph::placeholder_boxes() const {
  int32_t n = api().paragraph_placeholder_boxes(p_, nullptr, 0);
  std::vector<vui_text_box> raw(std::size_t(std::max(n, 0)));
  n = api().paragraph_placeholder_boxes(p_, raw.data(), int32_t(raw.size()));
  return convert(raw, n);
}

TextPosition Paragraph::position_for_offset(Offset p) const {
  vui_text_position r = api().paragraph_position_for_point(p_, float(p.dx), float(p.dy));
  return {r.offset, r.affinity == VUI_AFFINITY_DOWNSTREAM};
}

std::pair<int, int> Paragraph::word_boundary(int offset) const {
  // Both ends start at offset, so if the table writes nothing the boundary is the empty range at
  // offset.
  int32_t s = offset, e = offset;
  api().paragraph_word_boundary(p_, offset, &s, &e);
  return {s, e};
}

}  // namespace velmora::ui
