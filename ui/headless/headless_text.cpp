#include "ui/headless/headless_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "ui/foundation/hash_mix.h"

namespace velmora::ui::headless {

namespace {

constexpr char32_t kPlaceholderChar = 0xFFFC;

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
  if (s.mask & VUI_STYLE_FONT_WEIGHT) r.weight = s.font_weight;
  if (s.mask & VUI_STYLE_ITALIC) r.italic = s.italic != 0;
  if (s.mask & VUI_STYLE_LETTER_SPACING) r.letter_spacing = s.letter_spacing;
  if (s.mask & VUI_STYLE_WORD_SPACING) r.word_spacing = s.word_spacing;
  if (s.mask & VUI_STYLE_HEIGHT) r.height = s.height;
  if (s.mask & VUI_STYLE_DECORATION) r.decoration = s.decoration;
  if (s.mask & VUI_STYLE_BACKGROUND) r.background = s.background_color;
  if ((s.mask & VUI_STYLE_FONT_FAMILIES) && s.font_family_count > 0 && s.font_families) {
    r.family.assign(s.font_families[0].data, s.font_families[0].length);
  }
  return r;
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

// ---- builder ----------------------------------------------------------------------------------

namespace {
std::size_t hash_of(const ResolvedStyle& r) {
  std::size_t h = std::hash<std::string>{}(r.family);
  for (std::size_t v :
       {std::size_t(r.color), std::size_t(std::hash<float>{}(r.font_size)), std::size_t(r.weight),
        std::size_t(r.italic), std::size_t(std::hash<float>{}(r.letter_spacing)),
        std::size_t(std::hash<float>{}(r.word_spacing)), std::size_t(std::hash<float>{}(r.height)),
        std::size_t(r.decoration), std::size_t(r.background)}) {
    mix_hash(h, v);
  }
  return h;
}
}  // namespace

HeadlessParagraph::HeadlessParagraph(const vui_paragraph_style& s)
    : align_(s.text_align), direction_(s.text_direction), max_lines_(s.max_lines) {
  ResolvedStyle base;
  if (s.height > 0) base.height = s.height;
  add_style(apply(base, s.default_style), -1);
  if (s.ellipsis.data) ellipsis_.assign(s.ellipsis.data, s.ellipsis.length);
  // A byte at most per code point: the items of the whole text in one allocation.
  if (s.struct_size >= offsetof(vui_paragraph_style, text_size) + sizeof s.text_size) {
    items_.reserve(s.text_size);
  }
}

void HeadlessParagraph::push(const vui_text_style& s) {
  add_style(apply(styles_[std::size_t(pushes_[std::size_t(current_)].style)], s), current_);
}

void HeadlessParagraph::add_style(ResolvedStyle r, int parent) {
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
    styles_.push_back(std::move(r));
  }
  pushes_.push_back({index, parent});
  current_ = int(pushes_.size() - 1);
}

void HeadlessParagraph::pop() {
  if (pushes_[std::size_t(current_)].parent >= 0) current_ = pushes_[std::size_t(current_)].parent;
}

void HeadlessParagraph::add_text(const char* utf8, std::size_t n) {
  if (!utf8) return;
  // A byte at most per code point: one allocation for a paragraph of one text, still
  // geometric growth for many.
  if (items_.capacity() - items_.size() < n) {
    items_.reserve(std::max(items_.size() + n, 2 * items_.capacity()));
  }
  const int style = current_;
  decode_utf8(utf8, n, [&](char32_t c) { items_.push_back({std::uint32_t(c), style}); });
}

void HeadlessParagraph::add_placeholder(const Placeholder& p) {
  items_.push_back({std::uint32_t(placeholders_.size()) | Item::kPlaceholder, current_});
  placeholders_.push_back(p);
}

void HeadlessParagraph::finish_build() {
  by_hash_.reset();
  // The paragraph keeps its items while it is shown; the growth room would stay too (a
  // paragraph of one text has none, and one of multi-byte text little worth a copy).
  if (items_.capacity() - items_.size() > items_.size() / 4) items_.shrink_to_fit();
}

template <typename F>
void HeadlessParagraph::for_items(const Line& l, std::size_t end, F&& f) const {
  double x = 0;
  std::int32_t u = l.start16;
  for (std::size_t k = l.first; k < end; ++k) {
    const Item& it = items_[k];
    const double a = advance(it);
    f(k, it, x, a, u);
    x += a;
    u += it.len16();
  }
}

namespace {
struct TextMetrics {
  double ascent, descent, unscaled;
};
TextMetrics text_metrics(const ResolvedStyle& s) {
  double fs = s.font_size;
  double extra = s.height > 0 ? (s.height * fs - fs) / 2 : 0;
  return {0.8 * fs + extra, 0.2 * fs + extra, 0.8 * fs};
}
}  // namespace

double HeadlessParagraph::item_ascent(const Item& it, const Line& line) const {
  if (it.placeholder() < 0) return text_metrics(style(it.style)).ascent;
  const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
  double a = line.ascent, d = line.descent, h = p.height;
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

double HeadlessParagraph::item_descent(const Item& it, const Line& line) const {
  if (it.placeholder() < 0) return text_metrics(style(it.style)).descent;
  const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
  return p.height - item_ascent(it, line);
}

void HeadlessParagraph::finish_line(Line& line) {
  // Width without trailing spaces and the line break.
  std::size_t end = line.last;
  while (end > line.first && (is_space(items_[end - 1].cp()) || items_[end - 1].cp() == '\n'))
    --end;
  double x = 0;
  std::int32_t units = line.start16;
  for (std::size_t i = line.first; i < line.last; ++i) {
    x += advance(items_[i]);
    units += items_[i].len16();
    if (i + 1 == end) line.width = x;
  }
  if (end == line.first) line.width = 0;
  line.end16 = units;
  // Text metrics first (placeholders align against them), else the style at the line start.
  bool any_text = false;
  for (std::size_t i = line.first; i < line.last; ++i) {
    if (items_[i].placeholder() >= 0) continue;
    auto m = text_metrics(style(items_[i].style));
    line.ascent = std::max(line.ascent, m.ascent);
    line.descent = std::max(line.descent, m.descent);
    line.unscaled_ascent = std::max(line.unscaled_ascent, m.unscaled);
    any_text = true;
  }
  if (!any_text) {
    int push = line.first < items_.size() ? items_[line.first].style
               : items_.empty()           ? 0
                                          : items_.back().style;
    // An empty line, or placeholders alone, take the metrics of the style they are in.
    auto m = text_metrics(style(push));
    line.ascent = m.ascent;
    line.descent = m.descent;
    line.unscaled_ascent = m.unscaled;
  }
  double a = line.ascent, d = line.descent;
  for (std::size_t i = line.first; i < line.last; ++i) {
    if (items_[i].placeholder() < 0) continue;
    Line probe = line;
    probe.ascent = a;
    probe.descent = d;
    line.ascent = std::max(line.ascent, item_ascent(items_[i], probe));
    line.descent = std::max(line.descent, item_descent(items_[i], probe));
  }
  line.top = lines_.empty() ? 0 : lines_.back().top + lines_.back().ascent + lines_.back().descent;
  lines_.push_back(line);
}

void HeadlessParagraph::layout(double width) {
  if (std::isnan(width)) width = 0;
  lines_.clear();
  exceeded_ = false;
  for (auto& it : items_) it.set_visible(true);
  const std::size_t n = items_.size();
  auto breaks_after = [&](std::size_t k) {
    if (k + 1 >= n) return true;
    const Item& a = items_[k];
    const Item& b = items_[k + 1];
    if (a.cp() == '\n' || is_space(a.cp()) || is_wide(a.cp()) || is_wide(b.cp()))
      return !is_space(b.cp()) || a.cp() == '\n';
    return a.is_placeholder() || b.is_placeholder();
  };
  // Intrinsic widths: the widest word, and the widest hard line.
  min_intrinsic_ = max_intrinsic_ = 0;
  {
    double word = 0, hard_line = 0, hard_line_trimmed = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const Item& it = items_[k];
      if (it.cp() == '\n') {
        max_intrinsic_ = std::max(max_intrinsic_, hard_line_trimmed);
        hard_line = hard_line_trimmed = 0;
        word = 0;
        continue;
      }
      hard_line += advance(it);
      if (!is_space(it.cp())) {
        hard_line_trimmed = hard_line;
        word += advance(it);
        min_intrinsic_ = std::max(min_intrinsic_, word);
      }
      if (breaks_after(k)) word = 0;
    }
    max_intrinsic_ = std::max(max_intrinsic_, hard_line_trimmed);
  }

  Line line;
  double x = 0;  // including trailing spaces
  bool stopped = false;
  auto close = [&](std::size_t at, bool hard) {
    line.last = at;
    line.hard_break = hard;
    finish_line(line);
    line = Line{};
    line.first = at;
    line.start16 = lines_.back().end16;
    x = 0;
    if (max_lines_ > 0 && int(lines_.size()) >= max_lines_ && at < n) {
      stopped = true;
    }
  };
  std::size_t s = 0;
  while (s < n && !stopped) {
    std::size_t e = s;
    while (e < n && !breaks_after(e)) ++e;
    e = std::min(e + 1, n);  // segment [s, e)
    double full = 0, trimmed = 0;
    bool hard = items_[e - 1].cp() == '\n';
    for (std::size_t k = s; k < e; ++k) {
      full += advance(items_[k]);
      if (!is_space(items_[k].cp()) && items_[k].cp() != '\n') trimmed = full;
    }
    if (line.first < s && x + trimmed > width + 1e-9) close(s, false);
    if (stopped) break;
    if (line.first == s && trimmed > width + 1e-9) {
      // A word wider than the line: break it between characters.
      for (std::size_t k = s; k < e && !stopped; ++k) {
        double adv = advance(items_[k]);
        bool counts = !is_space(items_[k].cp()) && items_[k].cp() != '\n';
        if (counts && x > 0 && x + adv > width + 1e-9) close(k, false);
        if (!stopped) x += adv;
      }
    } else {
      x += full;
    }
    if (stopped) break;
    s = e;
    if (hard) close(e, true);
  }
  bool room = max_lines_ <= 0 || int(lines_.size()) < max_lines_;
  if (!stopped && room && (line.first < n || lines_.empty() || lines_.back().hard_break))
    close(n, false);
  if (stopped) {
    exceeded_ = true;
    for (std::size_t k = lines_.back().last; k < n; ++k) items_[k].set_visible(false);
    if (!ellipsis_.empty()) {
      Line& last = lines_.back();
      int push = last.last > last.first ? items_[last.last - 1].style : 0;
      double ew = 0;
      decode_utf8(ellipsis_.data(), ellipsis_.size(),
                  [&](char32_t c) { ew += advance_of(c, style(push)); });
      // The right edge of each of the last line's items, as painted.
      std::vector<double> right(last.last - last.first);
      for_items(last, last.last, [&](std::size_t k, const Item&, double x, double a, std::int32_t) {
        right[k - last.first] = x + a;
      });
      std::size_t end = last.last;
      auto trim = [&] {
        while (end > last.first && (is_space(items_[end - 1].cp()) || items_[end - 1].cp() == '\n'))
          --end;
      };
      trim();
      while (end > last.first && std::isfinite(width) &&
             right[end - 1 - last.first] + ew > width + 1e-9) {
        --end;
        trim();
      }
      for (std::size_t k = end; k < last.last; ++k) items_[k].set_visible(false);
      last.width = end > last.first ? right[end - 1 - last.first] : 0;
      last.ellipsis = true;
      last.ellipsis_style = push;
      last.ellipsis_width = ew;
    }
  }
  width_ = width;
  longest_ = 0;
  height_ = 0;
  for (const Line& l : lines_) {
    longest_ = std::max(longest_, l.width + l.ellipsis_width);
    height_ += l.ascent + l.descent;
  }
  double layout_width = std::isfinite(width) ? width : longest_;
  bool rtl = direction_ == VUI_TEXT_DIRECTION_RTL;
  for (Line& l : lines_) {
    double free = layout_width - (l.width + l.ellipsis_width);
    double left = 0;
    switch (align_) {
      case VUI_TEXT_ALIGN_RIGHT:
        left = free;
        break;
      case VUI_TEXT_ALIGN_CENTER:
        left = free / 2;
        break;
      case VUI_TEXT_ALIGN_START:
        left = rtl ? free : 0;
        break;
      case VUI_TEXT_ALIGN_END:
        left = rtl ? 0 : free;
        break;
      default:
        left = 0;
        break;
    }
    l.left = left;
  }
}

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
  for (std::size_t i = 0; i < lines_.size() && int32_t(i) < cap && out; ++i) {
    const Line& l = lines_[i];
    vui_line_metrics& m = out[i];
    m.start_index = l.start16;
    m.end_index = l.hard_break && l.last > l.first ? l.end16 - items_[l.last - 1].len16() : l.end16;
    m.hard_break = l.hard_break;
    m.ascent = float(l.ascent);
    m.descent = float(l.descent);
    m.unscaled_ascent = float(l.unscaled_ascent);
    m.height = float(l.ascent + l.descent);
    m.width = float(l.width + l.ellipsis_width);
    m.left = float(l.left);
    m.baseline = float(baseline(l));
    m.line_number = int32_t(i);
  }
  return int32_t(lines_.size());
}

int32_t HeadlessParagraph::boxes(int32_t start, int32_t end, bool max_height, vui_text_box* out,
                                 int32_t cap) const {
  int32_t count = 0;
  for (const Line& l : lines_) {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, asc = 0, desc = 0;
    if (l.end16 <= start || l.start16 >= end) continue;
    for_items(l, l.last, [&](std::size_t, const Item& it, double x, double a, std::int32_t u) {
      if (!it.visible() || it.cp() == '\n') return;
      if (u + it.len16() <= start || u >= end) return;
      x0 = std::min(x0, l.left + x);
      x1 = std::max(x1, l.left + x + a);
      asc = std::max(asc, item_ascent(it, l));
      desc = std::max(desc, item_descent(it, l));
    });
    if (x1 < x0) continue;
    if (out && count < cap) {
      double top = max_height ? l.top : baseline(l) - asc;
      double bottom = max_height ? l.top + l.ascent + l.descent : baseline(l) + desc;
      out[count] = {{float(x0), float(top), float(x1), float(bottom)}, direction_};
    }
    ++count;
  }
  return count;
}

int32_t HeadlessParagraph::placeholder_boxes(vui_text_box* out, int32_t cap) const {
  int32_t count = 0;
  for (const Line& l : lines_) {
    for_items(l, l.last, [&](std::size_t, const Item& it, double x, double, std::int32_t) {
      if (it.placeholder() < 0 || !it.visible()) return;
      const Placeholder& p = placeholders_[std::size_t(it.placeholder())];
      if (out && count < cap) {
        double left = l.left + x, top = baseline(l) - item_ascent(it, l);
        out[count] = {{float(left), float(top), float(left + p.width), float(top + p.height)},
                      direction_};
      }
      ++count;
    });
  }
  return count;
}

vui_text_position HeadlessParagraph::position(double x, double y) const {
  if (lines_.empty()) return {0, VUI_AFFINITY_DOWNSTREAM};
  const Line* line = &lines_.back();
  for (const Line& l : lines_) {
    if (y < l.top + l.ascent + l.descent) {
      line = &l;
      break;
    }
  }
  int32_t last_end = line->start16;
  double left = 0;
  int32_t u = line->start16;
  for (std::size_t k = line->first; k < line->last; ++k) {
    const Item& it = items_[k];
    const double a = advance(it);
    const double item_left = left;
    const int32_t start = u;
    left += a;
    u += it.len16();
    if (!it.visible() || it.cp() == '\n') continue;
    if (x - line->left < item_left + a / 2) return {start, VUI_AFFINITY_DOWNSTREAM};
    last_end = u;
  }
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

std::size_t HeadlessParagraph::shown_end(const Line& l) const {
  std::size_t end = l.last;
  while (end > l.first && (is_space(items_[end - 1].cp()) || items_[end - 1].cp() == '\n' ||
                           !items_[end - 1].visible()))
    --end;
  return end;
}

void HeadlessParagraph::for_each_run(const std::function<void(Run&&)>& f) const {
  for (const Line& l : lines_) {
    double base = baseline(l);
    std::size_t end = shown_end(l);
    Run cur{};
    bool open = false;
    auto flush = [&] {
      if (open) f(std::move(cur));
      open = false;
    };
    for_items(l, end, [&](std::size_t, const Item& it, double x, double a, std::int32_t) {
      if (!it.visible() || it.cp() == '\n' || it.placeholder() >= 0) {
        flush();
        return;
      }
      if (open && cur.style != it.style) flush();
      if (!open) {
        auto m = text_metrics(style(it.style));
        cur = Run{{}, it.style, l.left + x, base - m.ascent, l.left + x, base + m.descent};
        open = true;
      }
      append_utf8(cur.text, it.cp());
      cur.right = l.left + x + a;
    });
    flush();
    if (l.ellipsis) {
      auto m = text_metrics(style(l.ellipsis_style));
      double left = l.left + l.width;
      f({ellipsis_, l.ellipsis_style, left, base - m.ascent, left + l.ellipsis_width,
         base + m.descent});
    }
  }
}

std::string HeadlessParagraph::shown_text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (i) out += '\n';
    for (std::size_t k = l.first, end = shown_end(l); k < end; ++k) {
      const Item& it = items_[k];
      if (it.visible() && it.cp() != '\n' && it.placeholder() < 0) append_utf8(out, it.cp());
    }
    if (l.ellipsis) out += ellipsis_;
  }
  return out;
}

}  // namespace velmora::ui::headless
