#include "ui/headless/headless_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "ui/foundation/hash_mix.h"

namespace velmora::ui::headless {

namespace {

constexpr char32_t kPlaceholderChar = 0xFFFC;
constexpr double kInf = std::numeric_limits<double>::infinity();

bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes UTF-8, calling `emit` for each code point; a malformed sequence gives U+FFFD for its
// first byte.
template <typename Emit>
void decode_utf8(const char* s, std::size_t n, Emit&& emit) {
  std::size_t i = 0;
  auto cont = [&](std::size_t k) { return i + k < n && (std::uint8_t(s[i + k]) & 0xC0) == 0x80; };
  while (i < n) {
    auto b = std::uint8_t(s[i]);
    if (b < 0x80) {
      emit(b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && cont(1)) {
      emit(char32_t(b & 0x1F) << 6 | (std::uint8_t(s[i + 1]) & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
      emit(char32_t(b & 0x0F) << 12 | char32_t(std::uint8_t(s[i + 1]) & 0x3F) << 6 |
           (std::uint8_t(s[i + 2]) & 0x3F));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
      emit(char32_t(b & 0x07) << 18 | char32_t(std::uint8_t(s[i + 1]) & 0x3F) << 12 |
           char32_t(std::uint8_t(s[i + 2]) & 0x3F) << 6 | (std::uint8_t(s[i + 3]) & 0x3F));
      i += 4;
    } else {
      emit(char32_t(0xFFFD));
      i += 1;
    }
  }
}

ResolvedStyle apply(ResolvedStyle r, const vui_text_style& s) {
  if (s.mask & VUI_STYLE_COLOR) r.color = s.color;
  if (s.mask & VUI_STYLE_FONT_SIZE) r.font_size = s.font_size;
  if (s.mask & VUI_STYLE_LETTER_SPACING) r.letter_spacing = s.letter_spacing;
  if (s.mask & VUI_STYLE_WORD_SPACING) r.word_spacing = s.word_spacing;
  if (s.mask & VUI_STYLE_HEIGHT) r.height = s.height;
  return r;
}

std::size_t hash_of(const ResolvedStyle& r) {
  std::size_t h = std::size_t(r.color);
  for (float v : {r.font_size, r.letter_spacing, r.word_spacing, r.height}) {
    mix_hash(h, std::hash<float>{}(v));
  }
  return h;
}

struct TextMetrics {
  double ascent, descent, unscaled;
};

TextMetrics text_metrics(const ResolvedStyle& s) {
  double fs = s.font_size;
  double extra = s.height > 0 ? (s.height * fs - fs) / 2 : 0;
  return {0.8 * fs + extra, 0.2 * fs + extra, 0.8 * fs};
}

// What breaking and measuring read of one item, as bits: the layout reads them for every item.
using Kind = std::uint8_t;
constexpr Kind kSpace = 1, kNewline = 2, kWide = 4, kInline = 8;  // kInline: a placeholder
constexpr Kind kWordSpace = 16;  // U+0020, which also takes the word spacing
constexpr Kind kAstral = 32;     // two UTF-16 units
// Neither a space nor a line break: it counts towards the width of a line that ends after it.
bool counts(Kind k) {
  return (k & (kSpace | kNewline)) == 0;
}
constexpr std::array<Kind, 128> kAsciiKinds = [] {
  std::array<Kind, 128> t{};
  t[' '] = kSpace | kWordSpace;
  t['\t'] = kSpace;
  t['\n'] = kNewline;
  return t;
}();
Kind kind_of(const Item& it) {
  if (it.bits < 0x80) return kAsciiKinds[it.bits];
  if (it.is_placeholder()) return kInline;
  const char32_t c = it.cp();
  return Kind((is_space(c) ? kSpace : 0) | (is_wide(c) ? kWide : 0) | (c >= 0x10000 ? kAstral : 0));
}
std::int32_t units_of(Kind k) {
  return 1 + ((k & kAstral) != 0);
}
// The advance of a text item (not a placeholder), from its style's advances: the same sums as
// advance_of().
template <typename Metrics>
double text_advance(Kind k, const Metrics& m) {
  if ((k & (kWide | kNewline | kWordSpace)) == 0) return m.narrow;
  return (k & kNewline) ? 0 : (k & kWide) ? m.wide : m.space;
}
// Whether a line may break between two neighbouring items.
bool breaks_between(Kind a, Kind b) {
  if ((a & (kNewline | kSpace | kWide)) || (b & kWide)) return !(b & kSpace) || (a & kNewline);
  return ((a | b) & kInline) != 0;
}

}  // namespace

bool is_wide_above(char32_t c) {
  if (c == kPlaceholderChar) return false;
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

double advance_of(char32_t c, const ResolvedStyle& s) {
  if (c == '\n') return 0;
  double a = s.font_size * (is_wide(c) ? 1.0 : 0.5) + s.letter_spacing;
  if (c == ' ') a += s.word_spacing;
  return a;
}

// ---- items and their styles ------------------------------------------------------------------

class HeadlessParagraph::Cursor {
 public:
  Cursor(const HeadlessParagraph& p, std::size_t first) : runs_(p.runs_), run_(p.run_at(first)) {
    next_ = run_ + 1 < runs_.size() ? runs_[run_ + 1].first : kEnd;
  }
  // The run of item k; k never decreases from one call to the next.
  std::size_t run(std::size_t k) {
    while (k >= next_) {
      ++run_;
      next_ = run_ + 1 < runs_.size() ? runs_[run_ + 1].first : kEnd;
    }
    return run_;
  }
  std::uint32_t style(std::size_t k) { return runs_.empty() ? 0 : runs_[run(k)].style; }

 private:
  static constexpr std::size_t kEnd = std::numeric_limits<std::size_t>::max();
  const SmallVector<StyleRun, 2>& runs_;
  std::size_t run_, next_;
};

std::size_t HeadlessParagraph::run_at(std::size_t item) const {
  // The last run that starts at or before the item.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), item,
                             [](std::size_t k, const StyleRun& r) { return k < r.first; });
  return it == runs_.begin() ? 0 : std::size_t(it - runs_.begin()) - 1;
}

std::uint32_t HeadlessParagraph::style_at(std::size_t item) const {
  return runs_.empty() ? 0 : runs_[run_at(item)].style;
}

double HeadlessParagraph::advance(const Item& it, std::uint32_t style) const {
  return it.is_placeholder() ? double(placeholders_[it.bits & Item::kValue].width)
                             : advance_of(it.cp(), styles_[style]);
}

// ---- builder ----------------------------------------------------------------------------------

HeadlessParagraph::HeadlessParagraph(const vui_paragraph_style& s)
    : align_(s.text_align), direction_(s.text_direction), max_lines_(s.max_lines) {
  ResolvedStyle base;
  if (s.height > 0) base.height = s.height;
  styles_.push_back(apply(base, s.default_style));
  open_.push_back({0, pushes_++});
  if (s.ellipsis.data && s.ellipsis.length > 0) {
    ellipsis_ = std::make_unique<std::string>(s.ellipsis.data, s.ellipsis.length);
  }
  // A byte at most per code point: the items of the whole text in one allocation.
  if (s.struct_size >= offsetof(vui_paragraph_style, text_size) + sizeof s.text_size) {
    items_.reserve(s.text_size);
  }
}

void HeadlessParagraph::push(const vui_text_style& s) {
  add_style(apply(styles_[open_.back().style], s));
}

void HeadlessParagraph::add_style(const ResolvedStyle& r) {
  int index = -1;
  for (std::size_t i = 0; i < styles_.size() && i < kLinear && index < 0; ++i) {
    if (styles_[i] == r) index = int(i);
  }
  if (index < 0 && styles_.size() >= kLinear) {
    if (!by_hash_) by_hash_ = std::make_unique<std::unordered_map<std::size_t, std::vector<int>>>();
    std::vector<int>& bucket = (*by_hash_)[hash_of(r)];
    for (int i : bucket) {
      if (styles_[std::size_t(i)] == r) index = i;
    }
    // A NaN never matches: keep its bucket short.
    if (index < 0 && bucket.size() < 8) bucket.push_back(int(styles_.size()));
  }
  if (index < 0) {
    index = int(styles_.size());
    styles_.push_back(r);
  }
  open_.push_back({std::uint32_t(index), pushes_++});
}

void HeadlessParagraph::pop() {
  // The paragraph's own style is never popped.
  if (open_.size() > 1) open_.pop_back();
}

void HeadlessParagraph::open_run() {
  const Open& at = open_.back();
  if (runs_.empty() || last_push_ != at.push) {
    runs_.push_back({std::uint32_t(items_.size()), at.style});
    last_push_ = at.push;
  }
}

void HeadlessParagraph::add_text(const char* utf8, std::size_t n) {
  if (!utf8 || n == 0) return;
  // A byte at most per code point: one allocation for a paragraph of one text, still
  // geometric growth for many.
  if (items_.capacity() - items_.size() < n) {
    items_.reserve(std::max(items_.size() + n, 2 * items_.capacity()));
  }
  open_run();
  decode_utf8(utf8, n, [&](char32_t c) { items_.push_back({std::uint32_t(c)}); });
}

void HeadlessParagraph::add_placeholder(const Placeholder& p) {
  open_run();
  items_.push_back({std::uint32_t(placeholders_.size()) | Item::kPlaceholder});
  placeholders_.push_back(p);
}

void HeadlessParagraph::finish_build() {
  by_hash_.reset();
  // The paragraph keeps its items while it is shown; the growth room would stay too (a
  // paragraph of one text has none, and one of multi-byte text little worth a copy).
  if (items_.capacity() - items_.size() > items_.size() / 4) items_.shrink_to_fit();
  shown_ = items_.size();
}

// ---- layout -----------------------------------------------------------------------------------

double HeadlessParagraph::item_ascent(const Item& it, std::uint32_t style, double line_ascent,
                                      double line_descent) const {
  if (it.placeholder() < 0) return text_metrics(styles_[style]).ascent;
  const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
  double a = line_ascent, d = line_descent, h = p.height;
  switch (p.alignment) {
    case VUI_PLACEHOLDER_BASELINE:
      return p.baseline_offset;
    case VUI_PLACEHOLDER_ABOVE_BASELINE:
      return h;
    case VUI_PLACEHOLDER_BELOW_BASELINE:
      return 0;
    case VUI_PLACEHOLDER_TOP:
      return a;
    case VUI_PLACEHOLDER_BOTTOM:
      return h - d;
    default:
      return (a - d) / 2 + h / 2;
  }
}

double HeadlessParagraph::item_descent(const Item& it, std::uint32_t style, double line_ascent,
                                       double line_descent) const {
  if (it.placeholder() < 0) return text_metrics(styles_[style]).descent;
  const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
  return p.height - item_ascent(it, style, line_ascent, line_descent);
}

void HeadlessParagraph::compute_intrinsics(const SmallVector<StyleMetrics, 4>& m) {
  // The widest word, and the widest hard line.
  min_intrinsic_ = max_intrinsic_ = 0;
  double word = 0, hard_line = 0, hard_line_trimmed = 0;
  const std::size_t n = items_.size();
  Cursor cur(*this, 0);
  Kind next = n > 0 ? kind_of(items_[0]) : Kind{};
  for (std::size_t k = 0; k < n; ++k) {
    const Item& it = items_[k];
    const Kind a = next;
    if (k + 1 < n) next = kind_of(items_[k + 1]);
    if (a & kNewline) {
      max_intrinsic_ = std::max(max_intrinsic_, hard_line_trimmed);
      hard_line = hard_line_trimmed = 0;
      word = 0;
      continue;
    }
    const double adv = (a & kInline) ? double(placeholders_[it.bits & Item::kValue].width)
                                     : text_advance(a, m[cur.style(k)]);
    hard_line += adv;
    if (!(a & kSpace)) {
      hard_line_trimmed = hard_line;
      word += adv;
      min_intrinsic_ = std::max(min_intrinsic_, word);
    }
    if (k + 1 >= n || breaks_between(a, next)) word = 0;
  }
  max_intrinsic_ = std::max(max_intrinsic_, hard_line_trimmed);
  intrinsics_known_ = true;
}

void HeadlessParagraph::place_placeholders(Line& line, std::size_t first) {
  // Placeholders align against the text's metrics, so they come after it.
  const double a = line.ascent, d = line.descent;
  Cursor cur(*this, first);
  for (std::size_t i = first; i < line.last; ++i) {
    const Item& it = items_[i];
    if (!it.is_placeholder()) continue;
    const std::uint32_t st = cur.style(i);
    line.ascent = std::max(line.ascent, item_ascent(it, st, a, d));
    line.descent = std::max(line.descent, item_descent(it, st, a, d));
  }
}

// Greedy breaking into segments that end at break opportunities: a segment that does not fit
// the rest of the line starts the next line; one that does not fit a line of its own is broken
// between characters. Each item is read once per layout: its advance adds to the segment's width
// for the decision and to the line's width as the line measures it (from its own start, so the
// same sums as measuring each line afterwards), and its style's metrics to the segment's. With
// kIntrinsics, the same pass also measures the intrinsic widths (it then must read every item:
// no line limit may stop it).
template <bool kIntrinsics>
void HeadlessParagraph::break_lines(double width, const SmallVector<StyleMetrics, 4>& m) {
  const std::size_t n = items_.size();
  const double limit = width + 1e-9;
  widest_fit_ = -kInf;
  narrowest_misfit_ = kInf;
  bool misfit = false;
  same_lines_ = true;
  auto decide = [&](double v) {
    if (v > limit) {
      if (!misfit || v < narrowest_misfit_) narrowest_misfit_ = v;
      misfit = true;
      return false;
    }
    widest_fit_ = std::max(widest_fit_, v);
    return true;
  };

  // The open line: its first item and UTF-16 offset, and what it measured so far.
  struct Open {
    std::size_t first = 0;
    std::int32_t start16 = 0, units = 0;
    double width = 0, trimmed = 0;  // advances from the line's start; up to its last counted item
    double ascent = 0, descent = 0, unscaled = 0;
    bool any_text = false, placeholders = false;
    void add_metrics(const StyleMetrics& s) {
      ascent = std::max(ascent, s.ascent);
      descent = std::max(descent, s.descent);
      unscaled = std::max(unscaled, s.unscaled);
      any_text = true;
    }
  } line;
  double x = 0;  // the decisions' running width, trailing spaces included
  bool stopped = false;
  // The intrinsic widths: the widest word, and the widest hard line.
  double word = 0, hard_line = 0, hard_line_trimmed = 0, min_width = 0, max_width = 0;

  auto close = [&](std::size_t at, bool hard) {
    Line l;
    l.last = std::uint32_t(at);
    l.end16 = line.start16 + line.units;
    l.hard_break = hard;
    l.width = line.trimmed;
    if (line.any_text) {
      l.ascent = line.ascent;
      l.descent = line.descent;
      l.unscaled_ascent = line.unscaled;
    } else {
      // An empty line, or placeholders alone, take the metrics of the style they are in.
      const std::uint32_t st = line.first < n ? style_at(line.first) : n == 0 ? 0 : style_at(n - 1);
      l.ascent = m[st].ascent;
      l.descent = m[st].descent;
      l.unscaled_ascent = m[st].unscaled;
    }
    if (line.placeholders) place_placeholders(l, line.first);
    lines_.push_back(l);
    line = Open{};
    line.first = at;
    line.start16 = l.end16;
    x = 0;
    if (max_lines_ > 0 && int(lines_.size()) >= max_lines_ && at < n) stopped = true;
  };

  // The style run of the items being read: where it ends, and its style's metrics.
  std::size_t run = 0;
  std::size_t run_end = runs_.size() > 1 ? runs_[1].first : n;
  std::uint32_t style = runs_.empty() ? 0 : runs_[0].style;
  auto next_run = [&] {
    ++run;
    run_end = run + 1 < runs_.size() ? runs_[run + 1].first : n;
    style = runs_[run].style;
  };
  Kind next = n > 0 ? kind_of(items_[0]) : Kind{};
  std::size_t s = 0;
  while (s < n && !stopped) {
    const std::size_t run_at_start = run;
    // The segment [s, e), measured both as a line of its own and as the rest of the open line.
    double full = 0, trimmed = 0;
    double joined = line.width, joined_trimmed = line.trimmed;
    Open own;
    own.first = s;
    std::size_t e = s;
    Kind a = 0;
    // The segment's text metrics are those of its styles: each is taken in once.
    std::uint32_t own_style = std::numeric_limits<std::uint32_t>::max();
    for (;;) {
      a = next;
      if (e + 1 < n) next = kind_of(items_[e + 1]);
      while (e >= run_end) next_run();
      double adv;
      if (a & kInline) {
        adv = double(placeholders_[items_[e].bits & Item::kValue].width);
        own.placeholders = true;
      } else {
        const StyleMetrics& sm = m[style];
        if (style != own_style) {
          own.add_metrics(sm);
          own_style = style;
        }
        adv = text_advance(a, sm);
      }
      full += adv;
      joined += adv;
      if (counts(a)) {
        trimmed = full;
        joined_trimmed = joined;
      }
      own.units += units_of(a);
      const bool last = e + 1 >= n || breaks_between(a, next);
      if constexpr (kIntrinsics) {
        if (a & kNewline) {
          max_width = std::max(max_width, hard_line_trimmed);
          hard_line = hard_line_trimmed = 0;
          word = 0;
        } else {
          hard_line += adv;
          if (!(a & kSpace)) {
            hard_line_trimmed = hard_line;
            word += adv;
            min_width = std::max(min_width, word);
          }
          if (last) word = 0;
        }
      }
      ++e;
      if (last) break;
    }
    const bool hard = (a & kNewline) != 0;
    own.width = full;
    own.trimmed = trimmed;

    if (line.first < s && !decide(x + trimmed)) close(s, false);
    if (stopped) break;
    if (line.first == s && !decide(trimmed)) {
      // A word wider than the line: break it between characters.
      std::size_t r = run_at_start;
      for (std::size_t k = s; k < e && !stopped; ++k) {
        const Item& it = items_[k];
        const Kind a = kind_of(it);
        while (r + 1 < runs_.size() && k >= runs_[r + 1].first) ++r;
        const std::uint32_t st = runs_.empty() ? 0 : runs_[r].style;
        const double adv = advance(it, st);
        if (counts(a) && x > 0 && !decide(x + adv)) close(k, false);
        if (stopped) break;
        x += adv;
        line.width += adv;
        if (counts(a)) line.trimmed = line.width;
        line.units += it.len16();
        if (a & kInline) {
          line.placeholders = true;
        } else {
          line.add_metrics(m[st]);
        }
      }
    } else {
      x += full;
      if (line.first == s) {
        own.start16 = line.start16;
        line = own;
      } else {
        line.width = joined;
        line.trimmed = joined_trimmed;
        line.units += own.units;
        if (own.any_text) {
          line.ascent = std::max(line.ascent, own.ascent);
          line.descent = std::max(line.descent, own.descent);
          line.unscaled = std::max(line.unscaled, own.unscaled);
          line.any_text = true;
        }
        line.placeholders = line.placeholders || own.placeholders;
      }
    }
    if (stopped) break;
    s = e;
    if (hard) close(e, true);
  }
  const bool room = max_lines_ <= 0 || int(lines_.size()) < max_lines_;
  if (!stopped && room && (line.first < n || lines_.empty() || lines_.back().hard_break))
    close(n, false);
  exceeded_ = stopped;
  if constexpr (kIntrinsics) {
    min_intrinsic_ = min_width;
    max_intrinsic_ = std::max(max_width, hard_line_trimmed);
    intrinsics_known_ = true;
  }
  // Cut text depends on the width in more ways than the decisions above.
  if (stopped) same_lines_ = false;
  if (!misfit) narrowest_misfit_ = kInf;
  misfit_ = misfit;
}

void HeadlessParagraph::cut_for_ellipsis(double width) {
  Line& last = lines_.back();
  const std::size_t first = lines_.size() > 1 ? lines_[lines_.size() - 2].last : 0;
  const std::uint32_t st = last.last > first ? style_at(last.last - 1) : 0;
  double ew = 0;
  decode_utf8(ellipsis_->data(), ellipsis_->size(),
              [&](char32_t c) { ew += advance_of(c, styles_[st]); });
  // The right edge of each of the last line's items, as painted.
  std::vector<double> right(last.last - first);
  {
    double x = 0;
    Cursor cur(*this, first);
    for (std::size_t k = first; k < last.last; ++k) {
      x += advance(items_[k], cur.style(k));
      right[k - first] = x;
    }
  }
  std::size_t end = last.last;
  auto trim = [&] {
    while (end > first && (is_space(items_[end - 1].cp()) || items_[end - 1].cp() == '\n')) --end;
  };
  trim();
  while (end > first && std::isfinite(width) && right[end - 1 - first] + ew > width + 1e-9) {
    --end;
    trim();
  }
  shown_ = end;
  last.width = end > first ? right[end - 1 - first] : 0;
  ellipsis_style_ = st;
  ellipsis_width_ = ew;
}

void HeadlessParagraph::layout(double width) {
  if (std::isnan(width)) width = 0;
  // Lines that hold at this width too are kept: only their places change.
  if (laid_out_ && same_lines_ && !(widest_fit_ > width + 1e-9) &&
      (!misfit_ || narrowest_misfit_ > width + 1e-9)) {
    width_ = width;
    return;
  }
  SmallVector<StyleMetrics, 4> m;
  for (const ResolvedStyle& s : styles_) {
    const double narrow = s.font_size * 0.5 + s.letter_spacing;
    const TextMetrics t = text_metrics(s);
    m.push_back({narrow, s.font_size * 1.0 + s.letter_spacing, narrow + s.word_spacing, t.ascent,
                 t.descent, t.unscaled});
  }
  lines_.clear();
  shown_ = items_.size();
  ellipsis_width_ = 0;
  ellipsis_shown_ = false;
  if (intrinsics_known_) {
    break_lines<false>(width, m);
  } else if (max_lines_ <= 0) {
    break_lines<true>(width, m);
  } else {
    compute_intrinsics(m);
    break_lines<false>(width, m);
  }
  if (exceeded_ && ellipsis_) {
    cut_for_ellipsis(width);
    ellipsis_shown_ = true;
  } else if (exceeded_) {
    shown_ = lines_.back().last;
  }
  laid_out_ = true;
  width_ = width;
  longest_ = 0;
  height_ = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    longest_ = std::max(longest_, l.width + ellipsis_after(i));
    height_ += l.ascent + l.descent;
  }
}

double HeadlessParagraph::line_left(const Line& l, std::size_t index) const {
  const double layout_width = std::isfinite(width_) ? width_ : longest_;
  const bool rtl = direction_ == VUI_TEXT_DIRECTION_RTL;
  const double free = layout_width - (l.width + ellipsis_after(index));
  switch (align_) {
    case VUI_TEXT_ALIGN_RIGHT:
      return free;
    case VUI_TEXT_ALIGN_CENTER:
      return free / 2;
    case VUI_TEXT_ALIGN_START:
      return rtl ? free : 0;
    case VUI_TEXT_ALIGN_END:
      return rtl ? 0 : free;
    default:
      return 0;
  }
}

template <typename F>
void HeadlessParagraph::for_lines(F&& f) const {
  std::size_t first = 0;
  std::int32_t start16 = 0;
  double top = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    f(LineView{&l, i, first, start16, top, line_left(l, i)});
    first = l.last;
    start16 = l.end16;
    top = top + l.ascent + l.descent;
  }
}

template <typename F>
void HeadlessParagraph::for_items(const LineView& l, std::size_t end, F&& f) const {
  double x = 0;
  std::int32_t u = l.start16;
  Cursor cur(*this, l.first);
  for (std::size_t k = l.first; k < end; ++k) {
    const Item& it = items_[k];
    const std::size_t run = runs_.empty() ? 0 : cur.run(k);
    const std::uint32_t st = runs_.empty() ? 0 : runs_[run].style;
    const double a = advance(it, st);
    f(k, it, run, st, x, a, u);
    x += a;
    u += it.len16();
  }
}

// ---- queries ----------------------------------------------------------------------------------

void HeadlessParagraph::metrics(vui_paragraph_metrics& m) const {
  m.width = float(width_);
  m.height = float(height_);
  m.longest_line = float(longest_);
  m.min_intrinsic_width = float(min_intrinsic_);
  m.max_intrinsic_width = float(max_intrinsic_);
  if (!lines_.empty()) {
    m.alphabetic_baseline = float(lines_[0].ascent);
    m.ideographic_baseline = float(lines_[0].ascent + lines_[0].descent);
  }
  m.line_count = int32_t(lines_.size());
  m.did_exceed_max_lines = exceeded_;
}

int32_t HeadlessParagraph::line_metrics(vui_line_metrics* out, int32_t cap) const {
  if (out) {
    for_lines([&](const LineView& v) {
      if (int32_t(v.index) >= cap) return;
      const Line& l = *v.line;
      vui_line_metrics& m = out[v.index];
      m.start_index = v.start16;
      m.end_index =
          l.hard_break && l.last > v.first ? l.end16 - items_[l.last - 1].len16() : l.end16;
      m.hard_break = l.hard_break;
      m.ascent = float(l.ascent);
      m.descent = float(l.descent);
      m.unscaled_ascent = float(l.unscaled_ascent);
      m.height = float(l.ascent + l.descent);
      m.width = float(l.width + ellipsis_after(v.index));
      m.left = float(v.left);
      m.baseline = float(v.baseline());
      m.line_number = int32_t(v.index);
    });
  }
  return int32_t(lines_.size());
}

int32_t HeadlessParagraph::boxes(int32_t start, int32_t end, bool max_height, vui_text_box* out,
                                 int32_t cap) const {
  int32_t count = 0;
  for_lines([&](const LineView& l) {
    const Line& line = *l.line;
    double x0 = kInf, x1 = -x0, asc = 0, desc = 0;
    if (line.end16 <= start || l.start16 >= end) return;
    for_items(l, line.last,
              [&](std::size_t k, const Item& it, std::size_t, std::uint32_t st, double x, double a,
                  std::int32_t u) {
                if (!visible(k) || it.cp() == '\n') return;
                if (u + it.len16() <= start || u >= end) return;
                x0 = std::min(x0, l.left + x);
                x1 = std::max(x1, l.left + x + a);
                asc = std::max(asc, item_ascent(it, st, line.ascent, line.descent));
                desc = std::max(desc, item_descent(it, st, line.ascent, line.descent));
              });
    if (x1 < x0) return;
    if (out && count < cap) {
      double top = max_height ? l.top : l.baseline() - asc;
      double bottom = max_height ? l.top + line.ascent + line.descent : l.baseline() + desc;
      out[count] = {{float(x0), float(top), float(x1), float(bottom)}, direction_};
    }
    ++count;
  });
  return count;
}

int32_t HeadlessParagraph::placeholder_boxes(vui_text_box* out, int32_t cap) const {
  if (placeholders_.empty()) return 0;
  int32_t count = 0;
  for_lines([&](const LineView& l) {
    const Line& line = *l.line;
    for_items(l, line.last,
              [&](std::size_t k, const Item& it, std::size_t, std::uint32_t st, double x, double,
                  std::int32_t) {
                if (it.placeholder() < 0 || !visible(k)) return;
                const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
                if (out && count < cap) {
                  double left = l.left + x;
                  double top = l.baseline() - item_ascent(it, st, line.ascent, line.descent);
                  out[count] = {
                      {float(left), float(top), float(left + p.width), float(top + p.height)},
                      direction_};
                }
                ++count;
              });
  });
  return count;
}

vui_text_position HeadlessParagraph::position(double x, double y) const {
  if (lines_.empty()) return {0, VUI_AFFINITY_DOWNSTREAM};
  // The first line whose bottom is below y, else the last.
  std::optional<LineView> found;
  LineView last{};
  for_lines([&](const LineView& l) {
    last = l;
    if (!found && y < l.top + l.line->ascent + l.line->descent) found = l;
  });
  const LineView& line = found ? *found : last;
  int32_t last_end = line.start16;
  vui_text_position result{0, VUI_AFFINITY_UPSTREAM};
  bool done = false;
  for_items(line, line.line->last,
            [&](std::size_t k, const Item& it, std::size_t, std::uint32_t, double item_left,
                double a, std::int32_t start) {
              if (done) return;
              if (!visible(k) || it.cp() == '\n') return;
              if (x - line.left < item_left + a / 2) {
                result = {start, VUI_AFFINITY_DOWNSTREAM};
                done = true;
                return;
              }
              last_end = start + it.len16();
            });
  if (done) return result;
  return {last_end, VUI_AFFINITY_UPSTREAM};
}

void HeadlessParagraph::word_boundary(int32_t offset, int32_t* start, int32_t* end) const {
  std::size_t k = 0;
  int32_t at = 0;  // UTF-16 offset of item k
  while (k < items_.size() && at + items_[k].len16() <= offset) at += items_[k++].len16();
  if (k >= items_.size()) {
    *start = *end = std::min(offset, at);
    return;
  }
  auto kind = [this](std::size_t i) {
    char32_t c = items_[i].cp();
    if (is_space(c)) return 0;
    if (is_wide(c) || c == '\n' || items_[i].placeholder() >= 0) return 2;
    return 1;
  };
  int kk = kind(k);
  std::size_t a = k, b = k + 1;
  int32_t from = at, to = at + items_[k].len16();
  if (kk != 2) {
    while (a > 0 && kind(a - 1) == kk) from -= items_[--a].len16();
    while (b < items_.size() && kind(b) == kk) to += items_[b++].len16();
  }
  *start = from;
  *end = to;
}

std::size_t HeadlessParagraph::shown_end(const LineView& l) const {
  std::size_t end = l.line->last;
  while (end > l.first &&
         (is_space(items_[end - 1].cp()) || items_[end - 1].cp() == '\n' || !visible(end - 1)))
    --end;
  return end;
}

void HeadlessParagraph::for_each_run(const std::function<void(Run&&)>& f) const {
  for_lines([&](const LineView& l) {
    const double base = l.baseline();
    const std::size_t end = shown_end(l);
    Run cur{};
    std::size_t cur_run = 0;
    bool open = false;
    auto flush = [&] {
      if (open) f(std::move(cur));
      open = false;
    };
    for_items(l, end,
              [&](std::size_t k, const Item& it, std::size_t run, std::uint32_t st, double x,
                  double a, std::int32_t) {
                if (!visible(k) || it.cp() == '\n' || it.is_placeholder()) {
                  flush();
                  return;
                }
                if (open && cur_run != run) flush();
                if (!open) {
                  auto m = text_metrics(styles_[st]);
                  cur = Run{{}, int(st), l.left + x, base - m.ascent, l.left + x, base + m.descent};
                  cur_run = run;
                  open = true;
                }
                append_utf8(cur.text, it.cp());
                cur.right = l.left + x + a;
              });
    flush();
    if (ellipsis_shown_ && l.index + 1 == lines_.size()) {
      auto m = text_metrics(styles_[ellipsis_style_]);
      double left = l.left + l.line->width;
      f({*ellipsis_, int(ellipsis_style_), left, base - m.ascent, left + ellipsis_width_,
         base + m.descent});
    }
  });
}

std::string HeadlessParagraph::shown_text() const {
  std::string out;
  for_lines([&](const LineView& l) {
    if (l.index) out += '\n';
    for (std::size_t k = l.first, end = shown_end(l); k < end; ++k) {
      const Item& it = items_[k];
      if (visible(k) && it.cp() != '\n' && it.placeholder() < 0) append_utf8(out, it.cp());
    }
    if (ellipsis_shown_ && l.index + 1 == lines_.size()) out += *ellipsis_;
  });
  return out;
}

}  // namespace velmora::ui::headless
