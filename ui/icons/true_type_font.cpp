/*
 * Parses TrueType font bytes and turns the glyph of one code point into an icon outline. parse
 * validates the table directory and the head, maxp, hhea, hmtx and cmap tables once, and keeps
 * only the byte ranges and values that later calls need. glyph_index looks the code point up in
 * the chosen cmap subtable. glyph walks loca and glyf, recursing through composites. icon_outline
 * then emits move, line and quad commands in a y-down em box. Every byte is read through Span,
 * which reports a read that does not fit instead of performing it.
 */
#include "ui/icons/true_type_font.h"

#include <algorithm>
#include <cstring>

namespace velmora::ui {

namespace {

// Big-endian reads inside one span of the file; every read says whether it fitted.
class Span {
 public:
  Span(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t size() const { return size_; }
  // The test is at <= size and then n <= size - at, so at + n is never computed and cannot wrap.
  bool fits(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  bool u8(std::size_t at, std::uint8_t& v) const {
    if (!fits(at, 1)) return false;
    v = data_[at];
    return true;
  }
  bool u16(std::size_t at, std::uint16_t& v) const {
    if (!fits(at, 2)) return false;
    v = std::uint16_t((data_[at] << 8) | data_[at + 1]);
    return true;
  }
  bool i16(std::size_t at, std::int16_t& v) const {
    std::uint16_t u = 0;
    if (!u16(at, u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
  }
  bool u32(std::size_t at, std::uint32_t& v) const {
    if (!fits(at, 4)) return false;
    v = (std::uint32_t(data_[at]) << 24) | (std::uint32_t(data_[at + 1]) << 16) |
        (std::uint32_t(data_[at + 2]) << 8) | std::uint32_t(data_[at + 3]);
    return true;
  }
  // An out-of-range sub-span becomes empty, so every read through it fails.
  Span sub(std::size_t at, std::size_t n) const {
    return fits(at, n) ? Span(data_ + at, n) : Span(data_, 0);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// F2Dot14 fixed point: 16384 is 1.0, so 8192 gives 0.5.
double f2dot14(std::int16_t v) {
  return v / 16384.0;
}

// Packs a four-letter tag big-endian, the way u32 reads it from the file, so tags compare as
// integers.
std::uint32_t tag(const char (&t)[5]) {
  return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
         (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

}  // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::parse(std::vector<std::uint8_t> bytes,
                                                        std::string& error) {
  // The font owns the bytes; each Range stored below is an offset and length into bytes_.
  std::shared_ptr<TrueTypeFont> font(new TrueTypeFont());
  font->bytes_ = std::move(bytes);
  const Span file(font->bytes_.data(), font->bytes_.size());

  std::uint32_t version = 0;
  std::uint16_t tables = 0;
  if (!file.u32(0, version) || !file.u16(4, tables)) {
    error = "font file too short for its header";
    return nullptr;
  }
  if (version == tag("OTTO")) {
    error = "font has CFF outlines, only TrueType outlines are read";
    return nullptr;
  }
  if (version != 0x00010000u && version != tag("true")) {
    error = "not a TrueType font";
    return nullptr;
  }
  // The directory is 12 header bytes followed by 16 bytes per table; with 3 tables it must reach
  // byte 60.
  if (!file.fits(12, std::size_t(tables) * 16)) {
    error = "table directory runs past the end of the file";
    return nullptr;
  }
  Range head, maxp, hhea, cmap;
  bool have_head = false, have_maxp = false, have_hhea = false, have_cmap = false;
  bool have_loca = false, have_glyf = false, have_hmtx = false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + i * 16;
    std::uint32_t t = 0, offset = 0, length = 0;
    file.u32(entry, t);
    file.u32(entry + 8, offset);
    file.u32(entry + 12, length);
    // Each table's extent is checked here, so later sub-spans of these tables lie inside the file.
    // A repeated tag keeps its last entry.
    if (!file.fits(offset, length)) {
      error = "a table lies outside the file";
      return nullptr;
    }
    const Range r{offset, length};
    if (t == tag("head")) head = r, have_head = true;
    if (t == tag("maxp")) maxp = r, have_maxp = true;
    if (t == tag("hhea")) hhea = r, have_hhea = true;
    if (t == tag("cmap")) cmap = r, have_cmap = true;
    if (t == tag("loca")) font->loca_ = r, have_loca = true;
    if (t == tag("glyf")) font->glyf_ = r, have_glyf = true;
    if (t == tag("hmtx")) font->hmtx_ = r, have_hmtx = true;
  }
  if (!have_head || !have_maxp || !have_hhea || !have_cmap || !have_loca || !have_glyf ||
      !have_hmtx) {
    error = "a required table (head, maxp, hhea, hmtx, cmap, loca, glyf) is missing";
    return nullptr;
  }

  // head: units per em and the loca format.
  const Span h = file.sub(head.offset, head.length);
  // Within head, offsets 12, 18 and 50 hold the magic number, the units per em and the loca
  // format. The format must be 0 (short) or 1 (long).
  std::uint32_t magic = 0;
  std::uint16_t upem = 0;
  std::int16_t loca_format = 0;
  if (!h.u32(12, magic) || !h.u16(18, upem) || !h.i16(50, loca_format)) {
    error = "head table too short";
    return nullptr;
  }
  if (magic != 0x5F0F3CF5u || upem < 16 || upem > 16384 || (loca_format != 0 && loca_format != 1)) {
    error = "head table has invalid values";
    return nullptr;
  }
  font->units_per_em_ = upem;
  font->long_loca_ = loca_format == 1;

  std::uint16_t glyphs = 0;
  // At least one glyph is required, so glyph 0, the missing glyph, exists.
  if (!file.sub(maxp.offset, maxp.length).u16(4, glyphs) || glyphs == 0) {
    error = "maxp table too short or without glyphs";
    return nullptr;
  }
  font->glyph_count_ = glyphs;
  // loca holds glyphs + 1 offsets because each glyph ends where the next begins: 10 glyphs in long
  // format need 44 bytes.
  const std::size_t loca_entry = font->long_loca_ ? 4 : 2;
  if (font->loca_.length < (std::size_t(glyphs) + 1) * loca_entry) {
    error = "loca table too short for the glyph count";
    return nullptr;
  }

  const Span hh = file.sub(hhea.offset, hhea.length);
  std::int16_t ascender = 0, descender = 0;
  std::uint16_t metrics = 0;
  if (!hh.i16(4, ascender) || !hh.i16(6, descender) || !hh.u16(34, metrics)) {
    error = "hhea table too short";
    return nullptr;
  }
  // hmtx must hold metrics 4-byte entries; advance_width clamps to metrics - 1, which needs
  // metrics to be at least 1.
  if (metrics == 0 || metrics > glyphs || font->hmtx_.length < std::size_t(metrics) * 4) {
    error = "hmtx table does not match hhea";
    return nullptr;
  }
  font->ascender_ = ascender;
  font->descender_ = descender;
  font->h_metrics_ = metrics;

  // cmap: the best Unicode subtable, full repertoire (format 12) first.
  const Span c = file.sub(cmap.offset, cmap.length);
  std::uint16_t subtables = 0;
  if (!c.u16(2, subtables) || !c.fits(4, std::size_t(subtables) * 8)) {
    error = "cmap table too short";
    return nullptr;
  }
  // Format 12 ranks 2 and format 4 ranks 1. Only a strictly higher rank replaces the current
  // choice, so the first valid subtable of the best format wins.
  int best_rank = 0;
  for (std::size_t i = 0; i < subtables; ++i) {
    std::uint16_t platform = 0, encoding = 0, format = 0;
    std::uint32_t offset = 0;
    c.u16(4 + i * 8, platform);
    c.u16(6 + i * 8, encoding);
    c.u32(8 + i * 8, offset);
    // Subtable offsets count from the start of cmap; entries that are unreadable or not Unicode
    // are skipped rather than failing the parse.
    if (!c.u16(offset, format)) continue;
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode) continue;
    std::size_t length = 0;
    if (format == 4) {
      std::uint16_t l = 0;
      if (!c.u16(offset + 2, l)) continue;
      length = l;
    } else if (format == 12) {
      std::uint32_t l = 0;
      if (!c.u32(offset + 4, l)) continue;
      length = l;
    } else {
      continue;
    }
    if (!c.fits(offset, length)) continue;
    const int rank = format == 12 ? 2 : 1;
    // A subtable that fails the layout checks below leaves best_rank unchanged, so a lower-ranked
    // subtable can still be chosen later.
    if (rank <= best_rank) continue;
    // The subtable's own layout must fit its length.
    const Span s = c.sub(offset, length);
    if (format == 4) {
      // Format 4 stores twice the segment count. Four arrays of seg_x2 bytes, plus a 2-byte pad,
      // start at byte 14, so 10 segments need 14 + 80 + 2 = 96 bytes.
      std::uint16_t seg_x2 = 0;
      if (!s.u16(6, seg_x2) || seg_x2 == 0 || seg_x2 % 2 != 0 ||
          !s.fits(14, std::size_t(seg_x2) * 4 + 2)) {
        continue;
      }
    } else {
      std::uint32_t groups = 0;
      // A 16-byte header precedes 12-byte groups, so 64 bytes hold at most 4 groups. The read at
      // byte 12 already needs 16 bytes, so length - 16 cannot wrap.
      if (!s.u32(12, groups) || groups > (length - 16) / 12) continue;
    }
    best_rank = rank;
    // The stored range is absolute within the file, so lookups read it straight from bytes_.
    font->cmap_ = Range{cmap.offset + offset, length};
    font->cmap_format_ = format;
  }
  if (best_rank == 0) {
    error = "cmap has no usable Unicode subtable (format 4 or 12)";
    return nullptr;
  }
  return font;
}

std::uint16_t TrueTypeFont::glyph_index(std::uint32_t code_point) const {
  const std::uint16_t g =
      cmap_format_ == 12 ? lookup_format12(code_point) : lookup_format4(code_point);
  // A mapped index at or beyond the glyph count also becomes 0.
  return g < glyph_count_ ? g : 0;
}

std::uint16_t TrueTypeFont::lookup_format4(std::uint32_t cp) const {
  if (cp > 0xFFFF) return 0;
  const Span s(bytes_.data() + cmap_.offset, cmap_.length);
  std::uint16_t seg_x2 = 0;
  s.u16(6, seg_x2);
  const std::size_t segs = seg_x2 / 2;
  // End codes start at 14, followed by the pad, then the start codes, deltas and range offsets,
  // each array seg_x2 bytes long. With seg_x2 = 4 the arrays start at 14, 20, 24 and 28.
  const std::size_t ends = 14, starts = ends + seg_x2 + 2, deltas = starts + seg_x2,
                    ranges = deltas + seg_x2;
  // First segment whose end is at or above the code point.
  std::size_t lo = 0, hi = segs;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    std::uint16_t end = 0;
    if (!s.u16(ends + mid * 2, end)) return 0;
    if (end < cp) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // No segment ends at or above cp.
  if (lo >= segs) return 0;
  std::uint16_t start = 0, delta = 0, range = 0;
  if (!s.u16(starts + lo * 2, start) || !s.u16(deltas + lo * 2, delta) ||
      !s.u16(ranges + lo * 2, range)) {
    return 0;
  }
  if (cp < start) return 0;
  // Deltas add modulo 65536: cp 0x41 with delta 0xFFE0 gives glyph 0x21.
  if (range == 0) return std::uint16_t(cp + delta);
  // The offset counts from the idRangeOffset entry itself.
  const std::size_t at = ranges + lo * 2 + range + (cp - start) * 2;
  std::uint16_t g = 0;
  if (!s.u16(at, g) || g == 0) return 0;
  return std::uint16_t(g + delta);
}

std::uint16_t TrueTypeFont::lookup_format12(std::uint32_t cp) const {
  const Span s(bytes_.data() + cmap_.offset, cmap_.length);
  std::uint32_t groups = 0;
  s.u32(12, groups);
  // Binary search over the groups, taken as sorted and non-overlapping; a failed read or no match
  // gives 0.
  std::size_t lo = 0, hi = groups;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    std::uint32_t start = 0, end = 0, glyph = 0;
    const std::size_t g = 16 + mid * 12;
    if (!s.u32(g, start) || !s.u32(g + 4, end) || !s.u32(g + 8, glyph)) return 0;
    if (cp < start) {
      hi = mid;
    } else if (cp > end) {
      lo = mid + 1;
    } else {
      // The sum is taken in 64 bits so it cannot wrap: a group starting at glyph 100, with cp 5
      // past its start code, gives glyph 105.
      const std::uint64_t index = std::uint64_t(glyph) + (cp - start);
      return index < std::uint64_t(glyph_count_) ? std::uint16_t(index) : 0;
    }
  }
  return 0;
}

int TrueTypeFont::advance_width(std::uint16_t glyph) const {
  const Span s(bytes_.data() + hmtx_.offset, hmtx_.length);
  // Glyphs past the last metric entry reuse its advance; with 3 metrics, glyph 7 reads entry 2 at
  // byte 8.
  const std::size_t i = std::min<std::size_t>(glyph, std::size_t(h_metrics_) - 1);
  std::uint16_t advance = 0;
  s.u16(i * 4, advance);
  return advance;
}

bool TrueTypeFont::glyph_range(std::uint16_t index, Range& out, std::string& error) const {
  if (index >= glyph_count_) return fail(error, "glyph index out of range");
  const Span loca(bytes_.data() + loca_.offset, loca_.length);
  std::uint32_t start = 0, end = 0;
  if (long_loca_) {
    // These reads fit because parse checked that loca holds glyph_count + 1 entries and the index
    // is below that count.
    loca.u32(std::size_t(index) * 4, start);
    loca.u32(std::size_t(index) * 4 + 4, end);
  } else {
    std::uint16_t a = 0, b = 0;
    loca.u16(std::size_t(index) * 2, a);
    loca.u16(std::size_t(index) * 2 + 2, b);
    // Short offsets are stored halved: a stored 50 means byte 100 of glyf.
    start = std::uint32_t(a) * 2;
    end = std::uint32_t(b) * 2;
  }
  if (start > end || end > glyf_.length) return fail(error, "glyph location outside glyf");
  out = Range{glyf_.offset + start, end - start};
  return true;
}

bool TrueTypeFont::glyph(std::uint16_t index, TrueTypeGlyph& out, std::string& error) const {
  // out is cleared before and after loading, so a failure never leaves a partial glyph. One budget
  // is shared by the whole tree of components.
  out = {};
  int budget = kMaxComponents;
  if (!load_glyph(index, 0, budget, out, error)) {
    out = {};
    return false;
  }
  return true;
}

bool TrueTypeFont::load_glyph(std::uint16_t index, int depth, int& budget, TrueTypeGlyph& out,
                              std::string& error) const {
  Range r;
  if (!glyph_range(index, r, error)) return false;
  if (r.length == 0) return true;  // no outline
  std::int16_t contours = 0;
  if (!Span(bytes_.data() + r.offset, r.length).i16(0, contours)) {
    return fail(error, "glyph header truncated");
  }
  // A non-negative contour count marks a simple glyph; a negative one marks a composite.
  if (contours >= 0) return load_simple(r, contours, out, error);
  return load_composite(r, depth, budget, out, error);
}

bool TrueTypeFont::load_simple(const Range& r, int contours, TrueTypeGlyph& out,
                               std::string& error) const {
  const Span g(bytes_.data() + r.offset, r.length);
  // Contour ends follow the 10-byte glyph header.
  std::size_t at = 10;
  std::vector<std::size_t> ends(std::size_t(contours), 0);
  for (int i = 0; i < contours; ++i) {
    std::uint16_t end = 0;
    if (!g.u16(at, end)) return fail(error, "glyph contour ends truncated");
    // Ends must strictly increase, so the last end + 1 is the point count.
    if (i > 0 && end <= ends[std::size_t(i) - 1]) {
      return fail(error, "glyph contour ends out of order");
    }
    ends[std::size_t(i)] = end;
    at += 2;
  }
  // The limit also counts points placed by earlier components.
  const std::size_t count = contours == 0 ? 0 : ends.back() + 1;
  if (out.points.size() + count > kMaxPoints) return fail(error, "glyph has too many points");
  std::uint16_t instructions = 0;
  if (!g.u16(at, instructions)) return fail(error, "glyph instructions truncated");
  at += 2 + instructions;

  std::vector<std::uint8_t> flags;
  flags.reserve(count);
  while (flags.size() < count) {
    std::uint8_t f = 0;
    if (!g.u8(at++, f)) return fail(error, "glyph flags truncated");
    flags.push_back(f);
    if (f & 0x08) {  // repeated
      std::uint8_t n = 0;
      if (!g.u8(at++, n)) return fail(error, "glyph flags truncated");
      // A repeat may not yield more flags than points: with 5 points and 3 flags read, a count
      // above 2 fails.
      if (flags.size() + n > count) return fail(error, "glyph flags repeat past the points");
      flags.insert(flags.end(), n, f);
    }
  }
  // Coordinates are deltas; short ones carry their sign in the flag.
  auto read_axis = [&](std::uint8_t short_bit, std::uint8_t same_bit, std::vector<int>& values) {
    // Each value adds its delta to the previous one, so the stored values are absolute.
    int value = 0;
    for (std::uint8_t f : flags) {
      // Short delta: one byte, positive when same_bit is set.
      if (f & short_bit) {
        std::uint8_t d = 0;
        if (!g.u8(at++, d)) return false;
        value += (f & same_bit) ? d : -int(d);
      } else if (!(f & same_bit)) {
        std::int16_t d = 0;
        if (!g.i16(at, d)) return false;
        at += 2;
        value += d;
      }
      values.push_back(value);
    }
    return true;
  };
  std::vector<int> xs, ys;
  // All x values come before all y values and share the cursor `at`, so x must be read first.
  if (!read_axis(0x02, 0x10, xs) || !read_axis(0x04, 0x20, ys)) {
    return fail(error, "glyph coordinates truncated");
  }
  const std::size_t base = out.points.size();
  for (std::size_t i = 0; i < count; ++i) {
    out.points.push_back({double(xs[i]), double(ys[i]), (flags[i] & 0x01) != 0});
  }
  // Ends are shifted by the points already in out, so appended parts keep valid indices.
  for (std::size_t e : ends) out.contour_ends.push_back(base + e);
  return true;
}

bool TrueTypeFont::load_composite(const Range& r, int depth, int& budget, TrueTypeGlyph& out,
                                  std::string& error) const {
  // Depth bounds the recursion; budget bounds the total number of parts across every level.
  if (depth >= kMaxComponentDepth) return fail(error, "composite glyph nests too deep");
  const Span g(bytes_.data() + r.offset, r.length);
  std::size_t at = 10;
  for (;;) {
    std::uint16_t flags = 0, index = 0;
    if (!g.u16(at, flags) || !g.u16(at + 2, index)) return fail(error, "component truncated");
    at += 4;
    if (--budget < 0) return fail(error, "composite glyph has too many parts");
    int arg1 = 0, arg2 = 0;
    // With flag 0x0002 the arguments are a signed x/y offset; without it they are unsigned point
    // indices.
    const bool xy = (flags & 0x0002) != 0;
    if (flags & 0x0001) {  // word arguments
      std::uint16_t a = 0, b = 0;
      if (!g.u16(at, a) || !g.u16(at + 2, b)) return fail(error, "component truncated");
      arg1 = xy ? int(std::int16_t(a)) : int(a);
      arg2 = xy ? int(std::int16_t(b)) : int(b);
      at += 4;
    } else {
      std::uint8_t a = 0, b = 0;
      if (!g.u8(at, a) || !g.u8(at + 1, b)) return fail(error, "component truncated");
      arg1 = xy ? int(std::int8_t(a)) : int(a);
      arg2 = xy ? int(std::int8_t(b)) : int(b);
      at += 2;
    }
    double m[4] = {1, 0, 0, 1};  // x' = m0 x + m2 y, y' = m1 x + m3 y
    std::int16_t v[4] = {};
    // Flag 0x0008 gives one scale for both axes, 0x0040 gives separate x and y scales, and 0x0080
    // gives a full 2x2 matrix.
    if (flags & 0x0008) {
      if (!g.i16(at, v[0])) return fail(error, "component truncated");
      m[0] = m[3] = f2dot14(v[0]);
      at += 2;
    } else if (flags & 0x0040) {
      if (!g.i16(at, v[0]) || !g.i16(at + 2, v[1])) return fail(error, "component truncated");
      m[0] = f2dot14(v[0]);
      m[3] = f2dot14(v[1]);
      at += 4;
    } else if (flags & 0x0080) {
      for (int i = 0; i < 4; ++i) {
        if (!g.i16(at + std::size_t(i) * 2, v[i])) return fail(error, "component truncated");
        m[i] = f2dot14(v[i]);
      }
      at += 8;
    }

    // Each component loads into its own glyph so it can be transformed before it is appended.
    TrueTypeGlyph part;
    if (!load_glyph(index, depth + 1, budget, part, error)) return false;
    if (out.points.size() + part.points.size() > kMaxPoints) {
      return fail(error, "glyph has too many points");
    }
    for (auto& p : part.points) {
      const double x = p.x, y = p.y;
      p.x = m[0] * x + m[2] * y;
      p.y = m[1] * x + m[3] * y;
    }
    double dx = 0, dy = 0;
    if (xy) {
      dx = arg1;
      dy = arg2;
      if (flags & 0x0800) {  // the offset is scaled with the component
        dx = m[0] * arg1 + m[2] * arg2;
        dy = m[1] * arg1 + m[3] * arg2;
      }
    } else {
      // Point matching: a point of what is placed so far meets a point of this component.
      if (std::size_t(arg1) >= out.points.size() || std::size_t(arg2) >= part.points.size()) {
        return fail(error, "component anchor point out of range");
      }
      // The shift moves part point arg2 onto out point arg1: (10, 0) and (4, 2) give an offset of
      // (6, -2).
      dx = out.points[std::size_t(arg1)].x - part.points[std::size_t(arg2)].x;
      dy = out.points[std::size_t(arg1)].y - part.points[std::size_t(arg2)].y;
    }
    const std::size_t base = out.points.size();
    for (const auto& p : part.points) out.points.push_back({p.x + dx, p.y + dy, p.on_curve});
    for (std::size_t e : part.contour_ends) out.contour_ends.push_back(base + e);
    if (!(flags & 0x0020)) break;  // no more components
  }
  return true;
}

bool TrueTypeFont::icon_outline(std::uint32_t code_point, IconOutline& out,
                                std::string& error) const {
  // An unmapped code point yields glyph 0 and fails here.
  const std::uint16_t index = glyph_index(code_point);
  if (index == 0) return fail(error, "the font has no glyph for this code point");
  TrueTypeGlyph g;
  if (!glyph(index, g, error)) return false;
  const double em = units_per_em_;
  const int line = ascender_ - descender_;
  // The baseline sits ascender / (ascender - descender) of the way down the em: upem 1000,
  // ascender 800 and descender -200 put it at 800. With no positive line height it sits at the
  // bottom of the em.
  const double baseline = line > 0 ? em * ascender_ / line : em;
  // Centres the advance in the em: an advance of 600 in a 1000 em shifts right by 200.
  const double shift = (em - advance_width(index)) / 2;
  out = IconOutline(em);
  // Flips y so that y runs down from the top of the em.
  auto pt = [&](const TrueTypeGlyph::Point& p) { return Offset{p.x + shift, baseline - p.y}; };
  std::size_t first = 0;
  for (std::size_t end : g.contour_ends) {
    const std::size_t n = end + 1 - first;
    // Contours with fewer than two points are skipped.
    if (n < 2) {
      first = end + 1;
      continue;
    }
    auto at = [&](std::size_t i) { return g.points[first + (i % n)]; };
    // Start on an on-curve point; between two off-curve points lies an implied one.
    std::size_t start = 0;
    while (start < n && !at(start).on_curve) ++start;
    Offset origin;
    // An all-off-curve contour starts at the implied midpoint between its first and last points.
    if (start == n) {
      const Offset a = pt(at(0)), b = pt(at(n - 1));
      origin = (a + b) * 0.5;
      start = 0;
    } else {
      // The walk starts after this point and visits n points, so it ends back on the origin.
      origin = pt(at(start));
      ++start;
    }
    out.move_to(origin.dx, origin.dy);
    bool pending = false;
    Offset control;
    for (std::size_t k = 0; k < n; ++k) {
      const auto& p = at(start + k);
      const Offset q = pt(p);
      if (p.on_curve) {
        if (pending) {
          out.quad_to(control.dx, control.dy, q.dx, q.dy);
        } else {
          out.line_to(q.dx, q.dy);
        }
        pending = false;
      } else {
        // Two off-curve points in a row imply an on-curve point halfway between them.
        if (pending) {
          const Offset mid = (control + q) * 0.5;
          out.quad_to(control.dx, control.dy, mid.dx, mid.dy);
        }
        control = q;
        pending = true;
      }
    }
    // A trailing control point curves back to the origin.
    if (pending) out.quad_to(control.dx, control.dy, origin.dx, origin.dy);
    out.close();
    first = end + 1;
  }
  return true;
}

}  // namespace velmora::ui
