// Icons: the TrueType reader on the real standard icon font and on broken copies of it, the
// program's own icon shapes, and the Icon widget painting through the recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "test_ui.h"
#include "ui/gallery/icons_page.h"
#include "ui/icons/app_icon_font.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/icons/icon_font_cache.h"
#include "ui/icons/icon_fonts.h"
#include "ui/icons/icon_theme.h"
#include "ui/icons/render_icon.h"
#include "ui/icons/true_type_font.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::ui {
namespace {

// Reads the file named by VELMORA_ICON_FONT_FILE; a failure is only a non-fatal expectation and
// yields an empty vector, so callers must check the result.
std::vector<std::uint8_t> font_bytes() {
  std::string error;
  auto bytes = IconFontCache::read_file(VELMORA_ICON_FONT_FILE, error);
  EXPECT_TRUE(bytes.has_value()) << error << " (run tools/install-deps.sh)";
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// On a parse failure the expectation reports the error and the null pointer is returned for the
// caller's ASSERT.
std::shared_ptr<const TrueTypeFont> real_font() {
  std::string error;
  auto font = TrueTypeFont::parse(font_bytes(), error);
  EXPECT_TRUE(font) << error;
  return font;
}

// ---- a tiny hand-made font, for what the real one does not contain --------------------------

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  // Writes big-endian, the byte order of TrueType fields: 0x1234 becomes 0x12 then 0x34.
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}
// Overwrites four big-endian bytes in place; b must already hold at + 4 bytes.
void set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

// A 100-unit square with its corner at (0, 0).
std::vector<std::uint8_t> square_glyph() {
  std::vector<std::uint8_t> g;
  // Contour count 1, then xMin, yMin, xMax, yMax spanning 0 to 100.
  for (std::uint32_t v : {1u, 0u, 0u, 100u, 100u}) put16(g, v);  // one contour and its box
  put16(g, 3);                                                   // last point
  put16(g, 0);                                                   // no instructions
  // Flag 0x01 with the short and repeat bits clear, so every coordinate below is a signed 16-bit
  // delta.
  g.insert(g.end(), 4, 0x01);                                    // on curve, word deltas
  // x deltas 0, +100, 0, -100 (written as its 16-bit two's complement) with y deltas 0, 0, +100, 0
  // give points (0,0), (100,0), (100,100), (0,100).
  for (std::uint32_t dx : {0u, 100u, 0u, std::uint32_t(-100) & 0xFFFF}) put16(g, dx);
  for (std::uint32_t dy : {0u, 0u, 100u, 0u}) put16(g, dy);
  return g;
}

// One part of a composite: the glyph it places, its offset, and a uniform scale written only when
// not 1.
struct Component {
  std::uint16_t glyph;
  std::int16_t dx, dy;
  double scale = 1;
};
std::vector<std::uint8_t> composite_glyph(const std::vector<Component>& parts) {
  std::vector<std::uint8_t> g;
  put16(g, 0xFFFF);  // -1 contours: composite
  // The composite's own box is left zero.
  for (int i = 0; i < 4; ++i) put16(g, 0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::uint16_t flags = 0x0001 | 0x0002;      // word arguments, x/y offsets
    if (i + 1 < parts.size()) flags |= 0x0020;  // more components follow
    if (parts[i].scale != 1) flags |= 0x0008;
    put16(g, flags);
    put16(g, parts[i].glyph);
    // Negative offsets are kept as two's complement words by the casts.
    put16(g, std::uint16_t(parts[i].dx));
    put16(g, std::uint16_t(parts[i].dy));
    // The scale is stored as a 2.14 fixed-point word: 0.5 becomes 8192.
    if (parts[i].scale != 1) put16(g, std::uint16_t(std::int16_t(parts[i].scale * 16384)));
  }
  return g;
}

// A font whose format-4 cmap maps 'A' + i to glyph i + 1 (glyph 0 is empty).
std::vector<std::uint8_t> make_font(const std::vector<std::vector<std::uint8_t>>& glyphs) {
  // Glyph 0 plus one per given glyph; this count goes into maxp.
  const std::uint16_t count = std::uint16_t(glyphs.size() + 1);
  std::vector<std::uint8_t> glyf, loca;
  // Long loca: entries i and i + 1 bound glyph i's bytes, so two zero entries make glyph 0 empty.
  put32(loca, 0);  // glyph 0: empty
  put32(loca, 0);
  for (const auto& g : glyphs) {
    glyf.insert(glyf.end(), g.begin(), g.end());
    // Pads each glyph to an even length before recording where the next one starts.
    if (glyf.size() % 2) glyf.push_back(0);
    put32(loca, std::uint32_t(glyf.size()));
  }
  // head is 54 zero bytes with only the fields below set.
  std::vector<std::uint8_t> head(54, 0);
  set32(head, 0, 0x00010000);
  // Offset 12 holds the field the "head magic wrong" corruption case flips.
  set32(head, 12, 0x5F0F3CF5);
  // Bytes 18 and 19 form the word 0x0100.
  head[18] = 0x01;  // 256 units per em
  head[51] = 1;     // long loca
  std::vector<std::uint8_t> hhea(36, 0);
  hhea[5] = 200;  // ascender 200, descender -56
  hhea[6] = 0xFF;
  hhea[7] = 0xC8;
  hhea[35] = 1;  // one long metric
  std::vector<std::uint8_t> maxp;
  // A version word, then the glyph count at offset 4, the field the "no glyphs" case zeroes.
  put32(maxp, 0x00005000);
  put16(maxp, count);
  std::vector<std::uint8_t> hmtx;
  // The single long metric: advance 256 and left side bearing 0, shared by every glyph.
  put16(hmtx, 256);
  put16(hmtx, 0);
  std::vector<std::uint8_t> cmap;
  // cmap version 0 with one encoding record, platform 3 encoding 1, whose subtable starts 12 bytes
  // in (4 header bytes plus one 8-byte record).
  put16(cmap, 0);
  put16(cmap, 1);
  put16(cmap, 3);
  put16(cmap, 1);
  put32(cmap, 12);
  // Format 4: a segment 'A'.. with a delta, and the closing 0xFFFF segment.
  const std::uint16_t last = std::uint16_t('A' + glyphs.size() - 1);
  // Format, length 32, language, then two segments (segCountX2 is 4) and their search fields.
  for (std::uint32_t v : {4u, 32u, 0u, 4u, 4u, 1u, 0u}) put16(cmap, v);
  // End codes: the last letter used, then 0xFFFF; the 0 after them is the reserved pad.
  put16(cmap, last);
  put16(cmap, 0xFFFF);
  put16(cmap, 0);
  put16(cmap, 'A');
  put16(cmap, 0xFFFF);
  // Deltas in 16-bit arithmetic: 1 - 'A' maps 'A' to 1 and 'B' to 2, and 1 maps 0xFFFF to 0.
  put16(cmap, std::uint16_t(1 - 'A'));
  put16(cmap, 1);
  // Zero range offsets, so glyph indices come from the deltas alone.
  put16(cmap, 0);
  put16(cmap, 0);

  // Directory entries are written in this tag order, and the data follows in the same order.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>*>> tables = {
      {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
      {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
  std::vector<std::uint8_t> font;
  put32(font, 0x00010000);
  put16(font, std::uint16_t(tables.size()));
  // searchRange, entrySelector and rangeShift are left zero.
  for (int i = 0; i < 3; ++i) put16(font, 0);
  // Table data starts after the 12-byte header and 16 bytes per directory entry.
  std::size_t offset = 12 + tables.size() * 16;
  for (const auto& [t, data] : tables) {
    font.insert(font.end(), t, t + 4);
    // Checksums are written as 0.
    put32(font, 0);
    put32(font, std::uint32_t(offset));
    put32(font, std::uint32_t(data->size()));
    // Rounded up to a multiple of 4 to match the padding the second loop adds: a 54-byte head
    // advances the offset by 56.
    offset += (data->size() + 3) & ~std::size_t(3);
  }
  for (const auto& [t, data] : tables) {
    font.insert(font.end(), data->begin(), data->end());
    while (font.size() % 4) font.push_back(0);
  }
  return font;
}

// ---- the reader -----------------------------------------------------------------------------

TEST(TrueTypeFontTest, ReadsTheStandardIconFont) {
  auto font = real_font();
  ASSERT_TRUE(font);
  // The icon bounds checks below rely on this 512-unit em.
  EXPECT_EQ(font->units_per_em(), 512);
  EXPECT_GT(font->glyph_count(), 2000);
  // Known glyphs exist and are distinct; a code point outside the font maps to none.
  const std::uint16_t settings = font->glyph_index(Icons::settings.code_point);
  const std::uint16_t close = font->glyph_index(Icons::close.code_point);
  EXPECT_NE(settings, 0);
  EXPECT_NE(close, 0);
  EXPECT_NE(settings, close);
  // 0x10FFFF, the highest Unicode code point, is not in the font and maps to glyph 0.
  EXPECT_EQ(font->glyph_index(0x10FFFF), 0);
  EXPECT_EQ(font->glyph_index(0x20), font->glyph_index(0x20));
  // Icons are one em wide: the advance equals units per em.
  EXPECT_EQ(font->advance_width(settings), 512);

  TrueTypeGlyph glyph;
  std::string error;
  ASSERT_TRUE(font->glyph(settings, glyph, error)) << error;
  EXPECT_GT(glyph.points.size(), 20u);
  ASSERT_FALSE(glyph.contour_ends.empty());
  // The last contour end is the index of the last point.
  EXPECT_EQ(glyph.contour_ends.back() + 1, glyph.points.size());
  // Valid indices run to glyph_count - 1, so glyph_count itself must fail.
  EXPECT_FALSE(font->glyph(std::uint16_t(font->glyph_count()), glyph, error));
}

TEST(TrueTypeFontTest, EveryNamedStandardIconIsInTheCodePointListAndTheFont) {
  std::ifstream in(VELMORA_ICON_CODEPOINTS_FILE);
  ASSERT_TRUE(in) << VELMORA_ICON_CODEPOINTS_FILE;
  const auto list = nlohmann::json::parse(in);
  auto font = real_font();
  ASSERT_TRUE(font);
  for (const NamedIcon& n : Icons::all()) {
    const std::string name(n.name);
    ASSERT_TRUE(list.contains(name)) << name;
    // The JSON maps each icon name to its code point as a hex string, hence base 16.
    EXPECT_EQ(std::stoul(list[name].get<std::string>(), nullptr, 16), n.icon.code_point) << name;
    EXPECT_EQ(n.icon.family, kMaterialIconsFamily);
    // Inside the em box (the font's box reaches a few units past it) and of a real size.
    IconOutline outline;
    std::string error;
    ASSERT_TRUE(font->icon_outline(n.icon.code_point, outline, error)) << name << ": " << error;
    EXPECT_EQ(outline.em(), 512);
    const Rect b = outline.bounds();
    // A 4-unit margin either side of 0..512 allows for the overshoot.
    EXPECT_GE(b.left, -4) << name;
    EXPECT_GE(b.top, -4) << name;
    EXPECT_LE(b.right, 516) << name;
    EXPECT_LE(b.bottom, 516) << name;
    // Some glyphs are slim (a bar, a column of dots), none is a speck.
    EXPECT_GT(std::max(b.width(), b.height()), 160) << name;
    EXPECT_GT(std::min(b.width(), b.height()), 30) << name;
  }
}

TEST(TrueTypeFontTest, GlyphsAreFlippedIntoTheEmBoxAndCurvesKept) {
  auto font = real_font();
  ASSERT_TRUE(font);
  // The "remove" glyph is a bar across the middle: wide, thin, centred vertically.
  IconOutline bar;
  std::string error;
  ASSERT_TRUE(font->icon_outline(Icons::remove.code_point, bar, error)) << error;
  const Rect b = bar.bounds();
  EXPECT_GT(b.width(), 250);
  EXPECT_LT(b.height(), 60);
  // 256 is half the 512 em, so the bar's centre lies within 20 units of the middle.
  EXPECT_NEAR(b.center().dy, 256, 20);
  // A circle-based glyph comes out with quadratic segments.
  IconOutline add_circle;
  ASSERT_TRUE(font->icon_outline(Icons::add_circle.code_point, add_circle, error)) << error;
  int quads = 0;
  // A circle needs curves, so more than four quadratic verbs must come through.
  for (auto v : add_circle.verbs()) quads += v == IconOutline::Verb::kQuad;
  EXPECT_GT(quads, 4);
}

TEST(TrueTypeFontTest, CompositeGlyphsPlaceScaledAndNestedParts) {
  // B: two squares, one moved right and one halved and moved up; C: B moved again;
  // D: refers to itself; E: nests one level deeper than allowed.
  std::vector<std::vector<std::uint8_t>> glyphs = {
      square_glyph(),
      composite_glyph({{1, 200, 0}, {1, 0, 300, 0.5}}),
      composite_glyph({{2, 10, 20}}),
      composite_glyph({{4, 0, 0}}),
  };
  // A chain of composites, each referring to the next, ending at the square.
  const int chain = TrueTypeFont::kMaxComponentDepth + 1;
  // Glyph numbers are vector position plus one: square 1 ('A'), B 2, C 3, D 4, so D's part 4 is
  // itself and the chain starts at 5.
  const std::uint16_t first_link = std::uint16_t(glyphs.size() + 1);
  for (int i = 0; i < chain; ++i) {
    // Each link names the next one; the last names the square.
    const std::uint16_t next = i + 1 < chain ? std::uint16_t(first_link + i + 1) : 1;
    glyphs.push_back(composite_glyph({{next, 0, 0}}));
  }
  // A hundred squares, and a hundred of those: more parts than any glyph may place.
  const std::uint16_t hundred = std::uint16_t(glyphs.size() + 1);
  glyphs.push_back(composite_glyph(std::vector<Component>(100, {1, 0, 0})));
  glyphs.push_back(composite_glyph(std::vector<Component>(100, {hundred, 0, 0})));
  std::string error;
  auto font = TrueTypeFont::parse(make_font(glyphs), error);
  ASSERT_TRUE(font) << error;
  ASSERT_EQ(font->glyph_index('A'), 1);
  ASSERT_EQ(font->glyph_index('B'), 2);
  // '@' is the code just below the segment's start, so it maps to 0.
  EXPECT_EQ(font->glyph_index('@'), 0);

  TrueTypeGlyph g;
  ASSERT_TRUE(font->glyph(2, g, error)) << error;
  // Two four-point squares: contours end at points 3 and 7.
  ASSERT_EQ(g.points.size(), 8u);
  ASSERT_EQ(g.contour_ends, (std::vector<std::size_t>{3, 7}));
  EXPECT_EQ(g.points[1].x, 300);  // (100, 0) moved right by 200
  EXPECT_EQ(g.points[6].x, 50);   // (100, 100) halved, moved up by 300
  EXPECT_EQ(g.points[6].y, 350);

  ASSERT_TRUE(font->glyph(3, g, error)) << error;
  ASSERT_EQ(g.points.size(), 8u);
  // C shifts B by (10, 20): B's (300, 0) becomes (310, 20).
  EXPECT_EQ(g.points[1].x, 310);
  EXPECT_EQ(g.points[1].y, 20);

  // D's self-reference ends in a depth error.
  EXPECT_FALSE(font->glyph(4, g, error));
  EXPECT_NE(error.find("deep"), std::string::npos) << error;
  // The chain from first_link fails while starting one link later succeeds, so the depth limit
  // falls between them.
  EXPECT_FALSE(font->glyph(first_link, g, error));
  EXPECT_TRUE(font->glyph(std::uint16_t(first_link + 1), g, error)) << error;  // one level less
  ASSERT_TRUE(font->glyph(hundred, g, error)) << error;
  // 100 squares of 4 points each.
  EXPECT_EQ(g.points.size(), 400u);
  EXPECT_FALSE(font->glyph(std::uint16_t(hundred + 1), g, error));
  // 10000 squares exceed the part limit although the nesting is only two deep.
  EXPECT_NE(error.find("too many parts"), std::string::npos) << error;

  // As an icon: y flipped at the baseline (200 of 256 units), centred on the 256 advance.
  IconOutline outline;
  ASSERT_TRUE(font->icon_outline('A', outline, error)) << error;
  // Flipping at the baseline maps y to 200 - y: the square's y 0 and 100 land at 200 and 100.
  EXPECT_EQ(outline.bounds(), Rect(0, 100, 100, 200));
}

TEST(TrueTypeFontTest, CorruptFontsGiveErrors) {
  const std::vector<std::uint8_t> good = font_bytes();
  ASSERT_GT(good.size(), 1000u);
  // Finds a table's offset in the good copy: the table count is the word at bytes 4 and 5, entries
  // are 16 bytes each from byte 12, and the offset is the big-endian word 8 bytes into an entry.
  auto table_offset = [&](const char* t) -> std::size_t {
    const std::size_t tables = std::size_t(good[4]) << 8 | good[5];
    for (std::size_t i = 0; i < tables; ++i) {
      if (std::memcmp(&good[12 + i * 16], t, 4) == 0) {
        const std::uint8_t* p = &good[12 + i * 16 + 8];
        return std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3];
      }
    }
    ADD_FAILURE() << "no table " << t;
    return 0;
  };
  // Offset plus the length word 12 bytes into the entry, or the file size if the table is absent.
  auto table_end = [&](const char* t) -> std::size_t {
    const std::size_t tables = std::size_t(good[4]) << 8 | good[5];
    for (std::size_t i = 0; i < tables; ++i) {
      if (std::memcmp(&good[12 + i * 16], t, 4) == 0) {
        const std::uint8_t* p = &good[12 + i * 16 + 8];
        const std::uint8_t* q = p + 4;
        return (std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3]) +
               (std::size_t(q[0]) << 24 | std::size_t(q[1]) << 16 | std::size_t(q[2]) << 8 | q[3]);
      }
    }
    return good.size();
  };
  // Start of the table's directory entry, or 0 if absent.
  auto entry_of = [&](const char* t) -> std::size_t {
    const std::size_t tables = std::size_t(good[4]) << 8 | good[5];
    for (std::size_t i = 0; i < tables; ++i) {
      if (std::memcmp(&good[12 + i * 16], t, 4) == 0) return 12 + i * 16;
    }
    return 0;
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  // Each case spoils one part of a fresh copy and expects parse to fail with a non-empty message.
  const Case cases[] = {
      {"empty file", [](auto& b) { b.clear(); }},
      {"header only", [](auto& b) { b.resize(12); }},
      {"cut inside the table directory", [](auto& b) { b.resize(100); }},
      {"cut in half", [](auto& b) { b.resize(b.size() / 2); }},
      {"end of the outlines cut off", [&](auto& b) { b.resize(table_end("glyf") - 1); }},
      {"not a font", [](auto& b) { std::memcpy(b.data(), "GIF8", 4); }},
      {"CFF outlines", [](auto& b) { std::memcpy(b.data(), "OTTO", 4); }},
      {"table count beyond the file", [](auto& b) { b[4] = b[5] = 0xFF; }},
      {"table offset past the end",
       [&](auto& b) { set32(b, entry_of("glyf") + 8, std::uint32_t(b.size())); }},
      {"table length wraps around", [&](auto& b) { set32(b, entry_of("loca") + 12, 0xFFFFFFF0u); }},
      {"no head table", [&](auto& b) { std::memcpy(&b[entry_of("head")], "xxxx", 4); }},
      {"head magic wrong", [&](auto& b) { b[table_offset("head") + 12] ^= 0xFF; }},
      {"units per em zero",
       [&](auto& b) { b[table_offset("head") + 18] = b[table_offset("head") + 19] = 0; }},
      {"loca format 2", [&](auto& b) { b[table_offset("head") + 51] = 2; }},
      {"no glyphs",
       [&](auto& b) { b[table_offset("maxp") + 4] = b[table_offset("maxp") + 5] = 0; }},
      {"more glyphs than loca holds",
       [&](auto& b) { b[table_offset("maxp") + 4] = b[table_offset("maxp") + 5] = 0xFF; }},
      {"no horizontal metrics",
       [&](auto& b) { b[table_offset("hhea") + 34] = b[table_offset("hhea") + 35] = 0; }},
      {"cmap subtables beyond the table",
       [&](auto& b) { b[table_offset("cmap") + 2] = b[table_offset("cmap") + 3] = 0xFF; }},
      {"cmap subtables point outside",
       [&](auto& b) {
         const std::size_t c = table_offset("cmap");
         const std::size_t n = std::size_t(b[c + 2]) << 8 | b[c + 3];
         // Encoding records are 8 bytes each after the 4-byte cmap header, with the subtable
         // offset in a record's last 4 bytes; every one is pointed far past the table.
         for (std::size_t i = 0; i < n; ++i) set32(b, c + 8 + i * 8, 0x7FFFFFF0u);
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.spoil(bytes);
    std::string error;
    EXPECT_FALSE(TrueTypeFont::parse(std::move(bytes), error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(TrueTypeFontTest, DamagedGlyphDataNeverReadsOutsideTheFile) {
  // Random bytes over the outlines and the location table: each glyph then loads or fails,
  // within the bytes (the sanitizers watch the reads).
  const std::vector<std::uint8_t> good = font_bytes();
  ASSERT_FALSE(good.empty());
  // A fixed seed makes the damage the same on every run.
  std::mt19937 random(7);
  int failures = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // Only bytes from offset 5000 on are changed; the first 5000 stay as in the good file.
    std::uniform_int_distribution<std::size_t> where(5000, bytes.size() - 1);
    for (int i = 0; i < 400; ++i) bytes[where(random)] = std::uint8_t(random());
    std::string error;
    auto font = TrueTypeFont::parse(std::move(bytes), error);
    // Rounds whose damage breaks parsing are skipped; only fonts that parse have their glyphs
    // read.
    if (!font) continue;
    // Reads every seventh glyph; each failure is counted.
    for (int g = 0; g < font->glyph_count(); g += 7) {
      TrueTypeGlyph glyph;
      if (!font->glyph(std::uint16_t(g), glyph, error)) ++failures;
    }
    for (const NamedIcon& n : Icons::all()) {
      IconOutline o;
      // Outline results are ignored: these calls only have to stay within the bytes.
      font->icon_outline(n.icon.code_point, o, error);
    }
  }
  EXPECT_GT(failures, 0) << "the damage should have broken some glyphs";
}

// ---- the program's own icons ----------------------------------------------------------------

TEST(AppIconsTest, EveryFixedCodePointHasAShapeInTheGrid) {
  // The code points the program's own icons must keep; the list and AppIcons::all() must match in
  // size and each entry must appear in it.
  const std::uint32_t fixed[] = {0xE66A, 0xE63D, 0xE67B, 0xE67C, 0xE67D, 0xE677};
  ASSERT_EQ(AppIcons::all().size(), std::size(fixed));
  for (std::uint32_t cp : fixed) {
    bool named = false;
    for (const NamedIcon& n : AppIcons::all()) named = named || n.icon.code_point == cp;
    EXPECT_TRUE(named) << std::hex << cp;
    auto o = app_icon_outline(cp);
    ASSERT_TRUE(o) << std::hex << cp;
    // The program's shapes use a 24-unit grid, so bounds are checked against 0..24.
    EXPECT_EQ(o->em(), 24);
    const Rect b = o->bounds();
    EXPECT_GE(b.left, 0) << std::hex << cp;
    EXPECT_GE(b.top, 0) << std::hex << cp;
    EXPECT_LE(b.right, 24) << std::hex << cp;
    EXPECT_LE(b.bottom, 24) << std::hex << cp;
    EXPECT_GT(std::max(b.width(), b.height()), 16) << std::hex << cp;
    EXPECT_GT(std::min(b.width(), b.height()), 4) << std::hex << cp;
  }
  EXPECT_FALSE(app_icon_outline(0xE600));
  // app_icon_outline answers only for its own list: an unlisted code point and a standard icon's
  // code point give none.
  EXPECT_FALSE(app_icon_outline(Icons::settings.code_point));
}

// ---- the widget -----------------------------------------------------------------------------

std::shared_ptr<IconFontCache> real_cache(testing::TestUi& t) {
  // A cache over the real font file that logs under the IconFonts logger of this test UI.
  return IconFontCache::from_file(VELMORA_ICON_FONT_FILE, t.ui.logger(IconFonts::kLoggerName));
}

TEST(IconWidgetTest, PaintsTheGlyphInItsSizeAndColour) {
  testing::TestUi t({200, 200});
  const Color red = Color(0xffe53935);
  // The theme supplies only the colour; the icon gives its own 48 px size.
  t.pump(make<IconFonts>(
      {real_cache(t), make<IconTheme>({{std::nullopt, red, std::nullopt},
                                       center(make<Icon>({Icons::settings, 48.0}))})}));
  const auto paths = t.platform.commands_of("path");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].color, red.argb);
  // The 48 px box is centred at (100, 100); the gear fills most of it.
  const Rect r = paths[0].rect;
  // In a 200 px view the centred 48 px box spans 76 to 124, with half a pixel of slack each side.
  EXPECT_GE(r.left, 76 - 0.5);
  EXPECT_GE(r.top, 76 - 0.5);
  EXPECT_LE(r.right, 124 + 0.5);
  EXPECT_LE(r.bottom, 124 + 0.5);
  EXPECT_GT(r.width(), 36);
  EXPECT_GT(r.height(), 36);
  EXPECT_NEAR(r.center().dx, 100, 1.5);
  EXPECT_NEAR(r.center().dy, 100, 1.5);
  const auto icons = testing::find_boxes<RenderIcon>(t.ui.render_view());
  ASSERT_EQ(icons.size(), 1u);
  // The render box takes the full icon size although the glyph's path is smaller.
  EXPECT_EQ(icons[0]->size(), Size(48, 48));
}

TEST(IconWidgetTest, ThemeGivesSizeColourAndOpacityWhereTheIconGivesNone) {
  testing::TestUi t({200, 200});
  const Color blue = Color(0xff1e88e5);
  // Default: 24 px black; the theme's values; the icon's own colour over the theme's.
  struct Case {
    std::optional<IconThemeData> theme;
    std::optional<Color> own;
    std::uint32_t color;
    double size;
  };
  // Opacity 0.5 is expected as alpha 128 on the theme colour.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0xff000000, 24},
      {IconThemeData{30.0, blue, std::nullopt}, std::nullopt, blue.argb, 30},
      {IconThemeData{30.0, blue, 0.5}, std::nullopt, blue.with_alpha(128).argb, 30},
      {IconThemeData{std::nullopt, blue, std::nullopt}, Color(0xff43a047), 0xff43a047, 24},
  };
  for (const Case& c : cases) {
    WidgetPtr icon = make<Icon>({AppIcons::more, std::nullopt, c.own});
    if (c.theme) icon = make<IconTheme>({*c.theme, icon});
    t.pump(make<IconFonts>({real_cache(t), center(icon)}));
    const auto paths = t.platform.commands_of("path");
    ASSERT_EQ(paths.size(), 1u);
    // The width check below: the dots span 5 - 2.2 to 19 + 2.2 on the 24-unit grid, 18.4 units,
    // which is 23 px at 30 px and 18.4 px at 24 px.
    EXPECT_EQ(paths[0].color, c.color);
    // Three dots across the middle: their box spans most of the icon's width.
    EXPECT_NEAR(paths[0].rect.width(), c.size * (19 + 2.2 - 5 + 2.2) / 24, 0.5);
  }
}

TEST(IconWidgetTest, WithoutTheFontStandardIconsPaintNothingAndTheFailureIsLoggedOnce) {
  testing::TestUi t({300, 100});
  // A cache whose loader always fails with the message "gone".
  auto cache = std::make_shared<IconFontCache>(
      [](std::string& error) {
        error = "gone";
        return std::optional<std::vector<std::uint8_t>>();
      },
      t.ui.logger(IconFonts::kLoggerName));
  auto page = [&] {
    // Two standard icons and one of the program's own in a row sized to its children.
    return make<IconFonts>({cache, center(row({.children =
                                                   {
                                                       make<Icon>({Icons::close}),
                                                       make<Icon>({Icons::search}),
                                                       make<Icon>({AppIcons::search}),
                                                   },
                                               .main_axis_size = MainAxisSize::kMin}))});
  };
  t.pump(page());
  // A second pump rebuilds the page; the load failure must not be logged again.
  t.pump(page());
  EXPECT_EQ(t.platform.commands_of("path").size(), 1u) << "only the program's own icon";
  int logged = 0;
  for (const auto& l : t.platform.logs) {
    if (l.logger == IconFonts::kLoggerName) {
      ++logged;
      EXPECT_NE(l.message.find("gone"), std::string::npos) << l.message;
    }
  }
  EXPECT_EQ(logged, 1);
  // The cache keeps the loader's error text.
  EXPECT_EQ(cache->load_error(), "gone");
  // The standard icons still take their space: three 24 px squares side by side.
  const auto icons = testing::find_boxes<RenderIcon>(t.ui.render_view());
  ASSERT_EQ(icons.size(), 3u);
  // Icons without a glyph still take their default 24 px size.
  for (const RenderIcon* b : icons) EXPECT_EQ(b->size(), Size(24, 24));
}

TEST(IconWidgetTest, TheScopeReadsTheFontFromTheAssetFolder) {
  testing::TestUi t({100, 100});
  std::string dir = VELMORA_ICON_FONT_FILE;
  dir = dir.substr(0, dir.find_last_of('/'));
  // The asset folder holds fonts/MaterialIcons-Regular.ttf; point one at a copy laid out so.
  const std::string assets = ::testing::TempDir() + "velmora_icon_assets";
  // Lays the copy out under fonts/ inside a temporary asset folder, which the null cache below
  // makes IconFonts search.
  std::filesystem::create_directories(assets + "/fonts");
  std::filesystem::copy_file(VELMORA_ICON_FONT_FILE, assets + "/fonts/MaterialIcons-Regular.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  t.platform.asset_directory = assets;
  // A null cache: the scope loads the font from the platform's asset directory.
  t.pump(make<IconFonts>({nullptr, center(make<Icon>({Icons::folder}))}));
  EXPECT_EQ(t.platform.commands_of("path").size(), 1u);
  // The folder is removed before the second UI is created, so its load finds no file.
  std::filesystem::remove_all(assets);
  // Without the file the same page logs and paints nothing.
  testing::TestUi empty({100, 100});
  empty.platform.asset_directory = assets;
  empty.pump(make<IconFonts>({nullptr, center(make<Icon>({Icons::folder}))}));
  EXPECT_TRUE(empty.platform.commands_of("path").empty());
  ASSERT_FALSE(empty.platform.logs.empty());
  // The missing file is reported under the icon fonts logger.
  EXPECT_EQ(empty.platform.logs.back().logger, IconFonts::kLoggerName);
}

TEST(IconsPageTest, ShowsTheSamplesWhereTheLayoutSaysAndEveryNamedIcon) {
  namespace layout = gallery::icons_page_layout;
  testing::TestUi t({560, 760});
  t.pump(gallery::icons_page(real_cache(t)));
  const auto paths = t.platform.commands_of("path");
  // Each sample and each standard and program icon draws one path, all in the page's icon colour.
  ASSERT_EQ(paths.size(), layout::samples().size() + Icons::all().size() + AppIcons::all().size());
  for (const auto& p : paths) EXPECT_EQ(p.color, layout::kIconColor);
  // The first paths are the samples in order across the top: sample i starts at margin + i × (size
  // + gap), and its path must lie inside that square with 1 px slack and be wider than half of it.
  for (std::size_t i = 0; i < layout::samples().size(); ++i) {
    const double left = layout::kMargin + double(i) * (layout::kSampleSize + layout::kSampleGap);
    const Rect box =
        Rect::from_ltwh(left, layout::kMargin, layout::kSampleSize, layout::kSampleSize);
    const Rect r = paths[i].rect;
    EXPECT_TRUE(r.left >= box.left - 1 && r.top >= box.top - 1 && r.right <= box.right + 1 &&
                r.bottom <= box.bottom + 1)
        << i << ": " << r.to_string() << " outside " << box.to_string();
    EXPECT_GT(r.width(), layout::kSampleSize / 2) << i;
  }
}

}  // namespace
}  // namespace velmora::ui
