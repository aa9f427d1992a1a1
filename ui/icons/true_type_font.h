// A small reader of TrueType fonts (quadratic "glyf" outlines), enough to draw icon glyphs
// without the engine's text stack: the table directory, "head", "maxp", "hhea", "hmtx", "cmap"
// (formats 4 and 12), "loca" and "glyf" with simple and composite glyphs.
//
// Every offset and length read from the file is checked against the table it lies in, so a
// corrupt or truncated file gives an error, never a read outside the bytes. Composite glyphs
// nest at most kMaxComponentDepth deep, place at most kMaxComponents parts in all and expand to
// at most kMaxPoints points, so no file makes a glyph cost more than that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/icons/icon_outline.h"

namespace velmora::ui {

// One glyph in font units (y up): its points and where each contour ends.
struct TrueTypeGlyph {
  struct Point {
    double x = 0, y = 0;
    bool on_curve = true;
  };
  std::vector<Point> points;
  std::vector<std::size_t> contour_ends;  // index of each contour's last point, ascending
  bool empty() const { return points.empty(); }
};

class TrueTypeFont {
 public:
  static constexpr int kMaxComponentDepth = 8;
  static constexpr int kMaxComponents = 4096;
  static constexpr std::size_t kMaxPoints = 1 << 16;

  // Reads the font's tables; null with `error` set when the file is not a TrueType font this
  // reader can use or its tables do not fit in it.
  static std::shared_ptr<const TrueTypeFont> parse(std::vector<std::uint8_t> bytes,
                                                   std::string& error);

  int units_per_em() const { return units_per_em_; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }
  int glyph_count() const { return glyph_count_; }

  // The glyph for a Unicode code point; 0 (the missing glyph) when the font has none.
  std::uint16_t glyph_index(std::uint32_t code_point) const;
  // Horizontal advance in font units.
  int advance_width(std::uint16_t glyph) const;
  // The glyph's outline (composites resolved); false with `error` set when its data is corrupt
  // or the index is out of range. An empty glyph (a space) succeeds with no points.
  bool glyph(std::uint16_t index, TrueTypeGlyph& out, std::string& error) const;

  // The glyph of `code_point` as an icon outline whose em box is one em square with y down:
  // the baseline sits where the ascender/descender split puts it and the glyph is centred on
  // its advance. False with `error` set when the font has no such glyph or it is corrupt.
  bool icon_outline(std::uint32_t code_point, IconOutline& out, std::string& error) const;

 private:
  struct Range {
    std::size_t offset = 0, length = 0;
  };
  TrueTypeFont() = default;
  bool glyph_range(std::uint16_t index, Range& out, std::string& error) const;
  bool load_glyph(std::uint16_t index, int depth, int& budget, TrueTypeGlyph& out,
                  std::string& error) const;
  bool load_simple(const Range& r, int contours, TrueTypeGlyph& out, std::string& error) const;
  bool load_composite(const Range& r, int depth, int& budget, TrueTypeGlyph& out,
                      std::string& error) const;
  std::uint16_t lookup_format4(std::uint32_t code_point) const;
  std::uint16_t lookup_format12(std::uint32_t code_point) const;

  std::vector<std::uint8_t> bytes_;
  Range glyf_, loca_, hmtx_, cmap_;  // cmap_: the chosen subtable
  int cmap_format_ = 0;
  bool long_loca_ = false;
  int units_per_em_ = 0;
  int ascender_ = 0, descender_ = 0;
  int glyph_count_ = 0;
  int h_metrics_ = 0;
};

}  // namespace velmora::ui
