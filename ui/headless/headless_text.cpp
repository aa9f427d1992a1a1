#include "ui/headless/headless_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "ui/foundation/hash_mix.h"

namespace velmora::ui::headless {

namespace {

constexpr char32_t kPlaceholderChar = 0xFFFC;
constexpr char kPlaceholderByte = char(0xFF);
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kMaxText = (std::size_t(1) << 31) - 1;  // bytes of a paragraph's text

bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Encodes a code point (below 2^21) into `out`, returning its length.
std::size_t encode_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the code point at s[i] (i < n) into `c` and returns its length; a malformed sequence
// gives U+FFFD for its first byte.
std::size_t decode_one(const char* s, std::size_t n, std::size_t i, char32_t& c) {
  auto cont = [&](std::size_t k) { return i + k < n && (std::uint8_t(s[i + k]) & 0xC0) == 0x80; };
  auto b = std::uint8_t(s[i]);
  if (b < 0x80) {
    c = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0 && cont(1)) {
    c = char32_t(b & 0x1F) << 6 | (std::uint8_t(s[i + 1]) & 0x3F);
    return 2;
  }
  if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    c = char32_t(b & 0x0F) << 12 | char32_t(std::uint8_t(s[i + 1]) & 0x3F) << 6 |
        (std::uint8_t(s[i + 2]) & 0x3F);
    return 3;
  }
  if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    c = char32_t(b & 0x07) << 18 | char32_t(std::uint8_t(s[i + 1]) & 0x3F) << 12 |
        char32_t(std::uint8_t(s[i + 2]) & 0x3F) << 6 | (std::uint8_t(s[i + 3]) & 0x3F);
    return 4;
  }
  c = 0xFFFD;
  return 1;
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

// What breaking and measuring read of one character, as bits: the layout reads them for every
// character.
using Kind = std::uint8_t;
constexpr Kind kSpace = 1, kNewline = 2, kWide = 4, kInline = 8;  // kInline: a placeholder
constexpr Kind kWordSpace = 16;  // U+0020, which also takes the word spacing
constexpr Kind kAstral = 32;     // two UTF-16 units
// Neither a space nor a line break: it counts towards the width of a line that ends after it.
bool counts(Kind k) {
  return (k & (kSpace | kNewline)) == 0;
}
std::int32_t units_of(Kind k) {
  return 1 + ((k & kAstral) != 0);
}
constexpr std::array<Kind, 128> kAsciiKinds = [] {
  std::array<Kind, 128> t{};
  t[' '] = kSpace | kWordSpace;
  t['\t'] = kSpace;
  t['\n'] = kNewline;
  return t;
}();

// The bytes of ASCII characters that are neither spaces nor line breaks: inside a word.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> t{};
  for (std::size_t b = 0; b < 128; ++b) t[b] = kAsciiKinds[b] == 0;
  return t;
}();

// A character of the stored text (valid UTF-8 and placeholder bytes) and its length in bytes.
struct Unit {
  char32_t cp;
  std::uint32_t bytes;
  Kind kind;
};
[[gnu::noinline]] Unit unit_beyond_ascii(std::string_view t, std::size_t i) {
  if (t[i] == kPlaceholderByte) return {kPlaceholderChar, 1, kInline};
  char32_t c;
  const std::size_t n = decode_one(t.data(), t.size(), i, c);
  return {c, std::uint32_t(n),
          Kind((is_space(c) ? kSpace : 0) | (is_wide(c) ? kWide : 0) | (n == 4 ? kAstral : 0))};
}
// Read for every character at every layout: most are ASCII.
inline Unit unit_at(std::string_view t, std::size_t i) {
  const auto b = std::uint8_t(t[i]);
  if (b < 0x80) [[likely]]
    return {b, 1, kAsciiKinds[b]};
  return unit_beyond_ascii(t, i);
}

// The advance of a character that is not a placeholder, from its style's advances: the same
// sums as advance_of().
template <typename Metrics>
double text_advance(Kind k, const Metrics& m) {
  if ((k & (kWide | kNewline | kWordSpace)) == 0) return m.narrow;
  return (k & kNewline) ? 0 : (k & kWide) ? m.wide : m.space;
}
// Whether a line may break between two neighbouring characters.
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

// ---- builder ----------------------------------------------------------------------------------

HeadlessParagraph::HeadlessParagraph(const vui_paragraph_style& s, Room room)
    : max_lines_(s.max_lines),
      building_(),
      align_(s.text_align >= VUI_TEXT_ALIGN_LEFT && s.text_align <= VUI_TEXT_ALIGN_END
                 ? std::uint8_t(s.text_align)
                 : std::uint8_t(VUI_TEXT_ALIGN_LEFT)),
      rtl_(s.text_direction == VUI_TEXT_DIRECTION_RTL) {
  static_assert(sizeof(Building) <= sizeof(InlineVector<Line, 1>),
                "building takes no more room than the lines");
  ResolvedStyle base;
  if (s.height > 0) base.height = s.height;
  styles_.push_back(apply(base, s.default_style));
  building_.open.push_back(0);
  building_.capacity = std::uint32_t(room.bytes);
  if (s.ellipsis.data && s.ellipsis.length > 0) {
    rare().ellipsis.emplace().text.assign(s.ellipsis.data, s.ellipsis.length);
  }
}

HeadlessParagraph::Rare& HeadlessParagraph::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

HeadlessParagraph::~HeadlessParagraph() {
  if (building_now_) {
    std::destroy_at(&building_);
  } else {
    std::destroy_at(&lines_);
  }
}

void HeadlessParagraph::reserve_text(std::size_t n) {
  if (building_.capacity - size_ < n) grow_text(n);
}

void HeadlessParagraph::grow_text(std::size_t n) {
  std::uint32_t& capacity_ = building_.capacity;
  // Lines keep their ends in 31 bits.
  if (n > kMaxText - size_) throw std::length_error("paragraph text too long");
  // Geometric growth for a text added in many pieces.
  const std::size_t capacity =
      std::min(kMaxText, std::max<std::size_t>(size_ + n, 2 * std::size_t(capacity_)));
  std::unique_ptr<char[]> moved(new char[capacity]);
  std::copy(text_data(), text_data() + size_, moved.get());
  rare().text = std::move(moved);
  text_moved_ = true;
  capacity_ = std::uint32_t(capacity);
}

void HeadlessParagraph::append_text(const char* s, std::size_t n) {
  reserve_text(n);
  std::copy(s, s + n, text_data() + size_);
  size_ += std::uint32_t(n);
}

void HeadlessParagraph::fit_text() {
  // The paragraph keeps its text while it is shown: growth room of its own goes (its room in
  // the paragraph's allocation cannot).
  std::uint32_t& capacity_ = building_.capacity;
  if (!text_moved_ || capacity_ - size_ <= size_ / 4) return;
  std::unique_ptr<char[]> fitted(new char[size_]);
  std::copy(text_data(), text_data() + size_, fitted.get());
  rare_->text = std::move(fitted);
  capacity_ = size_;
}

namespace {
// What the platform said the text will take (a hint: 0 when not known, and none beyond what a
// paragraph can hold).
std::size_t text_size_of(const vui_paragraph_style& s) {
  if (s.struct_size < offsetof(vui_paragraph_style, text_size) + sizeof s.text_size) return 0;
  return s.text_size <= kMaxText ? s.text_size : 0;
}
}  // namespace

HeadlessParagraph* HeadlessParagraph::make(const vui_paragraph_style& s) {
  const Room room{text_size_of(s)};
  return new (room) HeadlessParagraph(s, room);
}

void HeadlessParagraph::push(const vui_text_style& s) {
  add_style(apply(styles_[building_.open.back()], s));
}

void HeadlessParagraph::add_style(const ResolvedStyle& r) {
  int index = -1;
  for (std::size_t i = 0; i < styles_.size() && i < kLinear && index < 0; ++i) {
    if (styles_[i] == r) index = int(i);
  }
  if (index < 0 && styles_.size() >= kLinear) {
    auto& by_hash = building_.by_hash;
    if (!by_hash) by_hash = std::make_unique<std::unordered_map<std::size_t, std::vector<int>>>();
    std::vector<int>& bucket = (*by_hash)[hash_of(r)];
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
  building_.open.push_back(std::uint32_t(index));
}

void HeadlessParagraph::pop() {
  // The paragraph's own style is never popped.
  auto& open = building_.open;
  if (open.size() <= 1) return;
  // A push once closed gets no more text: text after it starts a run of its own.
  if (building_.run_owner == open.size() - 1) building_.run_owner = Building::kNoRun;
  open.pop_back();
}

void HeadlessParagraph::open_run() {
  const auto& open = building_.open;
  const auto innermost = std::uint32_t(open.size() - 1);
  if (runs_.empty() || building_.run_owner != innermost) {
    // A paragraph that outgrows its room for two runs mixes styles and mostly takes many more
    // (a styled sentence about a dozen): its first list holds 16 of the 8 B runs, rather than
    // doubling there one allocation at a time.
    if (runs_.size() == 2) runs_.reserve(16);
    runs_.push_back({size_, open.back()});
    building_.run_owner = innermost;
  }
}

void HeadlessParagraph::add_text(const char* utf8, std::size_t n) {
  if (!utf8 || n == 0) return;
  open_run();
  reserve_text(n);
  // Kept as given, but for malformed sequences, which become U+FFFD: the text is valid UTF-8,
  // so that its characters are read back as they were decoded.
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    // Most text is ASCII: eight bytes at a time while none has its top bit set.
    for (std::uint64_t w; j + 8 <= n; j += 8) {
      std::memcpy(&w, utf8 + j, 8);
      if (w & 0x8080808080808080u) break;
    }
    // The few bytes after the last eight: the text's final eight at once, read over some seen.
    if (j < n && j + 8 > n && n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, utf8 + n - 8, 8);
      if (!(w & 0x8080808080808080u)) j = n;
    }
    while (j < n && std::uint8_t(utf8[j]) < 0x80) ++j;
    append_text(utf8 + i, j - i);
    i = j;
    if (i < n) {
      char32_t c;
      i += decode_one(utf8, n, i, c);
      char code[4];
      append_text(code, encode_utf8(c, code));
    }
  }
}

void HeadlessParagraph::add_placeholder(Placeholder p) {
  open_run();
  p.at = size_;
  rare().placeholders.push_back(p);
  append_text(&kPlaceholderByte, 1);
}

void HeadlessParagraph::build() {
  fit_text();
  std::destroy_at(&building_);
  ::new (static_cast<void*>(&lines_)) InlineVector<Line, 1>();
  building_now_ = false;
  shown_ = size_;
}

// ---- the text and its styles ------------------------------------------------------------------

// One character met while walking a line's text.
struct HeadlessParagraph::Step {
  std::size_t at;       // its first byte
  Unit unit;            //
  std::size_t run;      // its style run (0 without runs)
  std::uint32_t style;  // index into styles_
  int placeholder;      // index into placeholders(), or -1
  double x, advance;    // from the line's start
  std::int32_t start16;
};

class HeadlessParagraph::Cursor {
 public:
  Cursor(const HeadlessParagraph& p, std::size_t first) : runs_(p.runs_), run_(p.run_at(first)) {
    next_ = run_ + 1 < runs_.size() ? runs_[run_ + 1].first : kEnd;
  }
  // The run of the character at byte k; k never decreases from one call to the next.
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
  const InlineVector<StyleRun, 2>& runs_;
  std::size_t run_, next_;
};

std::size_t HeadlessParagraph::run_at(std::size_t byte) const {
  // The last run that starts at or before the byte.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), byte,
                             [](std::size_t k, const StyleRun& r) { return k < r.first; });
  return it == runs_.begin() ? 0 : std::size_t(it - runs_.begin()) - 1;
}

std::uint32_t HeadlessParagraph::style_at(std::size_t byte) const {
  return runs_.empty() ? 0 : runs_[run_at(byte)].style;
}

// The first placeholder at or after a byte.
std::size_t HeadlessParagraph::placeholder_from(std::size_t byte) const {
  return std::size_t(
      std::lower_bound(placeholders().begin(), placeholders().end(), byte,
                       [](const Placeholder& p, std::size_t k) { return p.at < k; }) -
      placeholders().begin());
}

// The first byte of the character before the one at `byte` (byte > 0).
std::size_t HeadlessParagraph::previous(std::size_t byte) const {
  --byte;
  const char* t = text_data();
  while (byte > 0 && (std::uint8_t(t[byte]) & 0xC0) == 0x80) --byte;
  return byte;
}

// ---- layout -----------------------------------------------------------------------------------

double HeadlessParagraph::item_ascent(int placeholder, std::uint32_t style, double line_ascent,
                                      double line_descent) const {
  if (placeholder < 0) return text_metrics(styles_[style]).ascent;
  const Placeholder& p = placeholders()[std::size_t(placeholder)];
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

double HeadlessParagraph::item_descent(int placeholder, std::uint32_t style, double line_ascent,
                                       double line_descent) const {
  if (placeholder < 0) return text_metrics(styles_[style]).descent;
  const Placeholder& p = placeholders()[std::size_t(placeholder)];
  return p.height - item_ascent(placeholder, style, line_ascent, line_descent);
}

void HeadlessParagraph::compute_intrinsics(const InlineVector<StyleMetrics, 4>& m) {
  // The widest word, and the widest hard line.
  double min_width = 0, max_width = 0;
  double word = 0, hard_line = 0, hard_line_trimmed = 0;
  const std::size_t n = size_;
  Cursor cur(*this, 0);
  std::size_t ph = 0;
  Unit next = n > 0 ? unit_at(text(), 0) : Unit{};
  for (std::size_t k = 0; k < n;) {
    const Unit u = next;
    const Kind a = u.kind;
    const std::size_t after = k + u.bytes;
    if (after < n) next = unit_at(text(), after);
    if (a & kNewline) {
      max_width = std::max(max_width, hard_line_trimmed);
      hard_line = hard_line_trimmed = 0;
      word = 0;
      k = after;
      continue;
    }
    const double adv =
        (a & kInline) ? double(placeholders()[ph++].width) : text_advance(a, m[cur.style(k)]);
    hard_line += adv;
    if (!(a & kSpace)) {
      hard_line_trimmed = hard_line;
      word += adv;
      min_width = std::max(min_width, word);
    }
    if (after >= n || breaks_between(a, next.kind)) word = 0;
    k = after;
  }
  min_intrinsic_ = float(min_width);
  max_intrinsic_ = float(std::max(max_width, hard_line_trimmed));
  intrinsics_known_ = true;
}

void HeadlessParagraph::place_placeholders(Line& line, std::size_t first) {
  // Placeholders align against the text's metrics, so they come after it.
  const double a = line.ascent, d = line.descent;
  for (std::size_t i = placeholder_from(first);
       i < placeholders().size() && placeholders()[i].at < line.last; ++i) {
    const std::uint32_t st = style_at(placeholders()[i].at);
    line.ascent = std::max(line.ascent, item_ascent(int(i), st, a, d));
    line.descent = std::max(line.descent, item_descent(int(i), st, a, d));
  }
}

// Greedy breaking into segments that end at break opportunities: a segment that does not fit
// the rest of the line starts the next line; one that does not fit a line of its own is broken
// between characters. Each character is read once per layout: its advance adds to the segment's
// width for the decision and to the line's width as the line measures it (from its own start, so
// the same sums as measuring each line afterwards), and its style's metrics to the segment's.
// With kIntrinsics, the same pass also measures the intrinsic widths (it then must read all the
// text: no line limit may stop it).
template <bool kIntrinsics>
void HeadlessParagraph::break_lines(double width, const InlineVector<StyleMetrics, 4>& metrics) {
  const std::size_t n = size_;
  const std::string_view text = this->text();
  // Read at every word: the lists are taken where they are once, as the lines added on the way
  // could otherwise be taken to move them.
  const StyleMetrics* const m = metrics.data();
  const StyleRun* const runs = runs_.data();
  const std::size_t run_count = runs_.size();
  const double limit = width + 1e-9;
  double widest_fit = -kInf, narrowest_misfit = kInf;
  bool misfit = false;
  same_lines_ = true;
  auto decide = [&](double v) {
    if (v > limit) {
      if (!misfit || v < narrowest_misfit) narrowest_misfit = v;
      misfit = true;
      return false;
    }
    widest_fit = std::max(widest_fit, v);
    return true;
  };

  // The open line: its first byte and UTF-16 offset, and what it measured so far.
  struct Open {
    std::size_t first = 0;
    std::int32_t start16 = 0, units = 0;
    double width = 0, trimmed = 0;  // advances from the line's start; up to its last counted one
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

  // The style run of the text being read: where it ends, and its style.
  std::size_t run = 0;
  std::size_t run_end = run_count > 1 ? runs[1].first : n;
  std::uint32_t style = run_count == 0 ? 0 : runs[0].style;
  auto next_run = [&] {
    ++run;
    run_end = run + 1 < run_count ? runs[run + 1].first : n;
    style = runs[run].style;
  };
  std::size_t ph = 0;  // the next placeholder
  Unit next = n > 0 ? unit_at(text, 0) : Unit{};
  std::size_t s = 0;
  while (s < n && !stopped) {
    const std::size_t run_at_start = run, ph_at_start = ph;
    // The segment [s, e), measured both as a line of its own and as the rest of the open line.
    double full = 0, trimmed = 0;
    double joined = line.width, joined_trimmed = line.trimmed;
    Open own;
    own.first = s;
    std::size_t e = s;
    Kind a = 0;
    bool counted = false;
    // The segment's text metrics are those of its styles: each is taken in once.
    std::uint32_t own_style = std::numeric_limits<std::uint32_t>::max();
    for (;;) {
      Unit u = next;
      a = u.kind;
      while (e >= run_end) next_run();
      if (a == 0 && u.bytes == 1) {
        // Plain ASCII in one style, as most of a word is: it adds the narrow advance, and no line
        // can break inside it. Whether one can after it depends on what follows.
        const StyleMetrics& sm = m[style];
        const double adv = sm.narrow;
        std::size_t k = e;
        if constexpr (kIntrinsics) {
          // The word only grows with an advance that is not negative: its widest is its last.
          const bool grows = !(adv < 0);
          for (; k < run_end && kPlainByte[std::uint8_t(text[k])]; ++k) {
            full += adv;
            joined += adv;
            hard_line += adv;
            word += adv;
            if (!grows) min_width = std::max(min_width, word);
          }
          if (grows) min_width = std::max(min_width, word);
          hard_line_trimmed = hard_line;
        } else {
          for (; k < run_end && kPlainByte[std::uint8_t(text[k])]; ++k) {
            full += adv;
            joined += adv;
          }
        }
        if (style != own_style) {
          own.add_metrics(sm);
          own_style = style;
        }
        trimmed = full;
        joined_trimmed = joined;
        counted = true;
        own.units += std::int32_t(k - e);
        e = k;
        if (e < n) next = unit_at(text, e);
        if (e >= n || breaks_between(0, next.kind)) {
          if constexpr (kIntrinsics) word = 0;
          break;
        }
        continue;
      }
      if (a == (kSpace | kWordSpace)) {
        // The space after a word, as most segments end: it counts towards no width, and the line
        // can break after it unless another space follows.
        const StyleMetrics& sm = m[style];
        if (style != own_style) {
          own.add_metrics(sm);
          own_style = style;
        }
        full += sm.space;
        joined += sm.space;
        if constexpr (kIntrinsics) hard_line += sm.space;
        own.units += 1;
        e += 1;
        if (e < n) next = unit_at(text, e);
        if (e >= n || !(next.kind & kSpace)) {
          if constexpr (kIntrinsics) word = 0;
          break;
        }
        continue;
      }
      const std::size_t after = e + u.bytes;
      if (after < n) next = unit_at(text, after);
      double adv;
      if (a & kInline) {
        adv = double(placeholders()[ph++].width);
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
        counted = true;
      }
      own.units += units_of(a);
      const bool last = after >= n || breaks_between(a, next.kind);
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
      e = after;
      if (last) break;
    }
    const bool hard = (a & kNewline) != 0;
    own.width = full;
    own.trimmed = trimmed;

    // Spaces and a line break alone do not count towards the line's width: they end the line
    // they follow, however far past the width they reach.
    if (line.first < s && counted && !decide(x + trimmed)) close(s, false);
    if (stopped) break;
    if (line.first == s && !decide(trimmed)) {
      // A word wider than the line: break it between characters.
      std::size_t r = run_at_start, p = ph_at_start;
      for (std::size_t k = s; k < e && !stopped;) {
        const Unit u = unit_at(text, k);
        while (r + 1 < run_count && k >= runs[r + 1].first) ++r;
        const std::uint32_t st = run_count == 0 ? 0 : runs[r].style;
        const double adv =
            (u.kind & kInline) ? double(placeholders()[p++].width) : text_advance(u.kind, m[st]);
        if (counts(u.kind) && x > 0 && !decide(x + adv)) close(k, false);
        if (stopped) break;
        x += adv;
        line.width += adv;
        if (counts(u.kind)) line.trimmed = line.width;
        line.units += units_of(u.kind);
        if (u.kind & kInline) {
          line.placeholders = true;
        } else {
          line.add_metrics(m[st]);
        }
        k += u.bytes;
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
    min_intrinsic_ = float(min_width);
    max_intrinsic_ = float(std::max(max_width, hard_line_trimmed));
    intrinsics_known_ = true;
  }
  // Cut text depends on the width in more ways than the decisions above.
  if (stopped) same_lines_ = false;
  misfit_ = misfit;
  // Rounded away from the widths between them: a width they let through fits as these did.
  float fit = float(widest_fit);
  if (fit < widest_fit) fit = std::nextafter(fit, std::numeric_limits<float>::infinity());
  float misfit_at = float(narrowest_misfit);
  if (misfit_at > narrowest_misfit)
    misfit_at = std::nextafter(misfit_at, -std::numeric_limits<float>::infinity());
  widest_fit_ = fit;
  narrowest_misfit_ = misfit ? misfit_at : std::numeric_limits<float>::infinity();
}

void HeadlessParagraph::cut_for_ellipsis(double width) {
  Line& last = lines_.back();
  const std::size_t first = lines_.size() > 1 ? lines_[lines_.size() - 2].last : 0;
  const std::uint32_t st = last.last > first ? style_at(last.last - 1) : 0;
  Ellipsis& e = *ellipsis();
  double ew = 0;
  for (std::size_t i = 0; i < e.text.size();) {
    char32_t c;
    i += decode_one(e.text.data(), e.text.size(), i, c);
    ew += advance_of(c, styles_[st]);
  }
  // Each of the last line's characters, with its right edge as painted.
  struct Shown {
    std::size_t at;
    double right;
    bool trailing;  // a space or the line break
  };
  std::vector<Shown> shown;
  {
    double x = 0;
    Cursor cur(*this, first);
    std::size_t ph = placeholder_from(first);
    for (std::size_t k = first; k < last.last;) {
      const Unit u = unit_at(text(), k);
      x += (u.kind & kInline) ? double(placeholders()[ph++].width)
                              : advance_of(u.cp, styles_[cur.style(k)]);
      shown.push_back({k, x, (u.kind & (kSpace | kNewline)) != 0});
      k += u.bytes;
    }
  }
  std::size_t end = shown.size();
  auto trim = [&] {
    while (end > 0 && shown[end - 1].trailing) --end;
  };
  trim();
  while (end > 0 && std::isfinite(width) && shown[end - 1].right + ew > width + 1e-9) {
    --end;
    trim();
  }
  shown_ = std::uint32_t(end < shown.size() ? shown[end].at : last.last);
  last.width = end > 0 ? shown[end - 1].right : 0;
  e.style = st;
  e.width = ew;
  e.shown = true;
}

void HeadlessParagraph::layout(float given) {
  const double width = std::isnan(given) ? 0 : given;
  // Lines that hold at this width too are kept: only their places change.
  if (laid_out_ && same_lines_ && !(double(widest_fit_) > width + 1e-9) &&
      (!misfit_ || double(narrowest_misfit_) > width + 1e-9)) {
    width_ = float(width);
    return;
  }
  InlineVector<StyleMetrics, 4> m;
  style_metrics(m);
  lines_.clear();
  shown_ = size_;
  if (Ellipsis* e = ellipsis()) {
    e->width = 0;
    e->shown = false;
  }
  if (intrinsics_known_) {
    break_lines<false>(width, m);
  } else if (max_lines_ <= 0) {
    break_lines<true>(width, m);
  } else {
    compute_intrinsics(m);
    break_lines<false>(width, m);
  }
  if (exceeded_ && ellipsis()) {
    cut_for_ellipsis(width);
  } else if (exceeded_) {
    shown_ = lines_.back().last;
  }
  laid_out_ = true;
  width_ = float(width);
  double height = 0;
  for (const Line& l : lines_) height += l.ascent + l.descent;
  height_ = float(height);
}

void HeadlessParagraph::style_metrics(InlineVector<StyleMetrics, 4>& m) const {
  for (const ResolvedStyle& s : styles_) {
    const double narrow = s.font_size * 0.5 + s.letter_spacing;
    const TextMetrics t = text_metrics(s);
    m.push_back({narrow, s.font_size * 1.0 + s.letter_spacing, narrow + s.word_spacing, t.ascent,
                 t.descent, t.unscaled});
  }
}

double HeadlessParagraph::line_left(const Line& l, std::size_t index, double layout_width) const {
  const bool rtl = rtl_;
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
  const double layout_width = std::isfinite(width_) ? width_ : longest_line();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    f(LineView{&l, i, first, start16, top, line_left(l, i, layout_width)});
    first = l.last;
    start16 = l.end16;
    top = top + l.ascent + l.descent;
  }
}

template <typename F>
void HeadlessParagraph::for_items(const LineView& l, std::size_t end,
                                  const InlineVector<StyleMetrics, 4>& m, F&& f) const {
  Step step{};
  step.start16 = l.start16;
  Cursor cur(*this, l.first);
  std::size_t ph = !has_placeholders() ? 0 : placeholder_from(l.first);
  for (std::size_t k = l.first; k < end;) {
    step.at = k;
    step.unit = unit_at(text(), k);
    step.run = runs_.empty() ? 0 : cur.run(k);
    step.style = runs_.empty() ? 0 : runs_[step.run].style;
    step.placeholder = (step.unit.kind & kInline) ? int(ph++) : -1;
    step.advance = step.placeholder >= 0
                       ? double(placeholders()[std::size_t(step.placeholder)].width)
                       : text_advance(step.unit.kind, m[step.style]);
    f(std::as_const(step));
    step.x += step.advance;
    step.start16 += units_of(step.unit.kind);
    k += step.unit.bytes;
  }
}

// ---- queries ----------------------------------------------------------------------------------

void HeadlessParagraph::metrics(vui_paragraph_metrics& m) const {
  m.width = width_;
  m.height = height_;
  m.longest_line = float(longest_line());
  m.min_intrinsic_width = min_intrinsic_;
  m.max_intrinsic_width = max_intrinsic_;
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
      m.end_index = l.hard_break && l.last > v.first
                        ? l.end16 - units_of(unit_at(text(), previous(l.last)).kind)
                        : l.end16;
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
  InlineVector<StyleMetrics, 4> m;
  style_metrics(m);
  int32_t count = 0;
  for_lines([&](const LineView& l) {
    const Line& line = *l.line;
    double x0 = kInf, x1 = -x0, asc = 0, desc = 0;
    if (line.end16 <= start || l.start16 >= end) return;
    for_items(l, line.last, m, [&](const Step& s) {
      if (!visible(s.at) || (s.unit.kind & kNewline)) return;
      if (s.start16 + units_of(s.unit.kind) <= start || s.start16 >= end) return;
      x0 = std::min(x0, l.left + s.x);
      x1 = std::max(x1, l.left + s.x + s.advance);
      asc = std::max(asc, item_ascent(s.placeholder, s.style, line.ascent, line.descent));
      desc = std::max(desc, item_descent(s.placeholder, s.style, line.ascent, line.descent));
    });
    if (x1 < x0) return;
    if (out && count < cap) {
      double top = max_height ? l.top : l.baseline() - asc;
      double bottom = max_height ? l.top + line.ascent + line.descent : l.baseline() + desc;
      out[count] = {{float(x0), float(top), float(x1), float(bottom)}, direction()};
    }
    ++count;
  });
  return count;
}

int32_t HeadlessParagraph::placeholder_boxes(vui_text_box* out, int32_t cap) const {
  if (!has_placeholders()) return 0;
  InlineVector<StyleMetrics, 4> m;
  style_metrics(m);
  int32_t count = 0;
  for_lines([&](const LineView& l) {
    const Line& line = *l.line;
    for_items(l, line.last, m, [&](const Step& s) {
      if (s.placeholder < 0 || !visible(s.at)) return;
      const Placeholder& p = placeholders()[std::size_t(s.placeholder)];
      if (out && count < cap) {
        double left = l.left + s.x;
        double top = l.baseline() - item_ascent(s.placeholder, s.style, line.ascent, line.descent);
        out[count] = {{float(left), float(top), float(left + p.width), float(top + p.height)},
                      direction()};
      }
      ++count;
    });
  });
  return count;
}

vui_text_position HeadlessParagraph::position(double x, double y) const {
  if (lines_.empty()) return {0, VUI_AFFINITY_DOWNSTREAM};
  InlineVector<StyleMetrics, 4> m;
  style_metrics(m);
  // The first line whose bottom is below y, else the last.
  std::optional<LineView> found;
  LineView last{};
  for_lines([&](const LineView& l) {
    last = l;
    if (!found && y < l.top + l.line->ascent + l.line->descent) found = l;
  });
  const LineView& line = found ? *found : last;
  int32_t last_end = line.start16;
  std::optional<vui_text_position> hit;
  for_items(line, line.line->last, m, [&](const Step& s) {
    if (hit || !visible(s.at) || (s.unit.kind & kNewline)) return;
    if (x - line.left < s.x + s.advance / 2) {
      hit = vui_text_position{s.start16, VUI_AFFINITY_DOWNSTREAM};
      return;
    }
    last_end = s.start16 + units_of(s.unit.kind);
  });
  if (hit) return *hit;
  return {last_end, VUI_AFFINITY_UPSTREAM};
}

void HeadlessParagraph::word_boundary(int32_t offset, int32_t* start, int32_t* end) const {
  const std::size_t n = size_;
  std::size_t k = 0;
  int32_t at = 0;  // UTF-16 offset of the character at byte k
  while (k < n) {
    const Unit u = unit_at(text(), k);
    if (at + units_of(u.kind) > offset) break;
    at += units_of(u.kind);
    k += u.bytes;
  }
  if (k >= n) {
    *start = *end = std::min(offset, at);
    return;
  }
  auto kind = [](const Unit& u) {
    if (u.kind & kSpace) return 0;
    if (u.kind & (kWide | kNewline | kInline)) return 2;
    return 1;
  };
  const Unit here = unit_at(text(), k);
  const int kk = kind(here);
  int32_t from = at, to = at + units_of(here.kind);
  if (kk != 2) {
    for (std::size_t a = k; a > 0;) {
      const std::size_t p = previous(a);
      const Unit u = unit_at(text(), p);
      if (kind(u) != kk) break;
      from -= units_of(u.kind);
      a = p;
    }
    for (std::size_t b = k + here.bytes; b < n;) {
      const Unit u = unit_at(text(), b);
      if (kind(u) != kk) break;
      to += units_of(u.kind);
      b += u.bytes;
    }
  }
  *start = from;
  *end = to;
}

std::size_t HeadlessParagraph::shown_end(const LineView& l) const {
  std::size_t end = l.line->last;
  while (end > l.first) {
    const std::size_t p = previous(end);
    if (visible(p) && counts(unit_at(text(), p).kind)) break;
    end = p;
  }
  return end;
}

void HeadlessParagraph::for_each_run(const std::function<void(Run&&)>& f) const {
  InlineVector<StyleMetrics, 4> m;
  style_metrics(m);
  for_lines([&](const LineView& l) {
    const double base = l.baseline();
    const std::size_t end = shown_end(l);
    // The open run: its first byte and the end of its last character (the run's text is the
    // stored text between them).
    Run cur{};
    std::size_t cur_run = 0, from = 0, to = 0;
    bool open = false;
    auto flush = [&] {
      if (!open) return;
      cur.text.assign(text_data() + from, to - from);
      f(std::move(cur));
      open = false;
    };
    for_items(l, end, m, [&](const Step& s) {
      if (!visible(s.at) || (s.unit.kind & (kNewline | kInline))) {
        flush();
        return;
      }
      if (open && cur_run != s.run) flush();
      if (!open) {
        auto m = text_metrics(styles_[s.style]);
        cur = Run{{}, int(s.style), l.left + s.x, base - m.ascent, l.left + s.x, base + m.descent};
        cur_run = s.run;
        from = s.at;
        open = true;
      }
      to = s.at + s.unit.bytes;
      cur.right = l.left + s.x + s.advance;
    });
    flush();
    if (const Ellipsis* e = ellipsis(); e && e->shown && l.index + 1 == lines_.size()) {
      auto m = text_metrics(styles_[e->style]);
      double left = l.left + l.line->width;
      f({e->text, int(e->style), left, base - m.ascent, left + e->width, base + m.descent});
    }
  });
}

std::string HeadlessParagraph::shown_text() const {
  std::string out;
  for_lines([&](const LineView& l) {
    if (l.index) out += '\n';
    for (std::size_t k = l.first, end = shown_end(l); k < end;) {
      const Unit u = unit_at(text(), k);
      if (visible(k) && !(u.kind & (kNewline | kInline))) out.append(text_data() + k, u.bytes);
      k += u.bytes;
    }
    if (const Ellipsis* e = ellipsis(); e && e->shown && l.index + 1 == lines_.size()) {
      out += e->text;
    }
  });
  return out;
}

}  // namespace velmora::ui::headless
