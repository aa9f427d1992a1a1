// The headless text engine behind the platform table's paragraph functions (internal).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/headless/small_vector.h"
#include "ui/painting/platform_table.h"

namespace velmora::ui::headless {

struct ResolvedStyle {
  std::uint32_t color = 0xff000000;
  float font_size = 14;
  int32_t weight = 400;
  bool italic = false;
  float letter_spacing = 0, word_spacing = 0, height = 0;
  std::uint32_t decoration = 0;
  std::uint32_t background = 0;
  std::string family;
  bool operator==(const ResolvedStyle&) const = default;
};

// One per code point of a paragraph, so it is packed: a long listing has millions. Neither the
// advance nor the position is kept: the advance follows from the code point and style (or the
// placeholder's width), and the position and UTF-16 offset from the items before it on its line.
struct Item {
  static constexpr std::uint32_t kPlaceholder = 1u << 31;
  static constexpr std::uint32_t kHidden = 1u << 30;  // cut by max lines
  static constexpr std::uint32_t kValue = kHidden - 1;

  std::uint32_t bits = 0;  // the code point, or for a placeholder its index into placeholders
  std::int32_t style = 0;  // the push it was added under

  bool is_placeholder() const { return (bits & kPlaceholder) != 0; }
  bool visible() const { return (bits & kHidden) == 0; }
  void set_visible(bool v) { bits = v ? bits & ~kHidden : bits | kHidden; }
  char32_t cp() const { return is_placeholder() ? char32_t(0xFFFC) : char32_t(bits & kValue); }
  int placeholder() const { return is_placeholder() ? int(bits & kValue) : -1; }
  std::int32_t len16() const { return !is_placeholder() && (bits & kValue) >= 0x10000 ? 2 : 1; }
};

struct Placeholder {
  float width, height;
  int32_t alignment;
  float baseline_offset;
};

struct Line {
  std::size_t first = 0, last = 0;      // item range [first, last)
  std::int32_t start16 = 0, end16 = 0;  // the same range in UTF-16 units
  double width = 0, left = 0, top = 0, ascent = 0, descent = 0, unscaled_ascent = 0;
  double ellipsis_width = 0;
  int ellipsis_style = 0;
  bool hard_break = false;
  bool ellipsis = false;  // the paragraph's ellipsis is shown after the visible items
};

// Advance of one code point in a style, per the fixed metrics.
double advance_of(char32_t cp, const ResolvedStyle& s);
bool is_wide_above(char32_t cp);
// Called for every character at every layout: the scripts below U+1100 (most text) are narrow.
inline bool is_wide(char32_t cp) {
  return cp >= 0x1100 && is_wide_above(cp);
}

// A paragraph is built in place (the platform table's builder is the paragraph being built:
// one object, not a builder and a copy), then laid out as often as its owner asks.
class HeadlessParagraph {
 public:
  explicit HeadlessParagraph(const vui_paragraph_style& s);
  HeadlessParagraph(const HeadlessParagraph&) = delete;
  HeadlessParagraph& operator=(const HeadlessParagraph&) = delete;

  // Building.
  void push(const vui_text_style& s);
  void pop();
  void add_text(const char* utf8, std::size_t n);
  void add_placeholder(const Placeholder& p);
  // The text is complete: what only building needed goes.
  void finish_build();

  void layout(double width);
  void metrics(vui_paragraph_metrics& m) const;
  int32_t line_metrics(vui_line_metrics* out, int32_t cap) const;
  int32_t boxes(int32_t start, int32_t end, bool max_height, vui_text_box* out, int32_t cap) const;
  int32_t placeholder_boxes(vui_text_box* out, int32_t cap) const;
  vui_text_position position(double x, double y) const;
  void word_boundary(int32_t offset, int32_t* start, int32_t* end) const;

  // For painting: every visible run of one style on one line, with its box.
  struct Run {
    std::string text;
    int style;
    double left, top, right, bottom;
  };
  // Calls `f(Run&&)` for each run in order, without gathering them (a long listing has many).
  void for_each_run(const std::function<void(Run&&)>& f) const;
  std::string shown_text() const;
  // The style of a push number (an item's `style`).
  const ResolvedStyle& style(int push) const {
    return styles_[std::size_t(pushes_[std::size_t(push)].style)];
  }

 private:
  double advance(const Item& it) const {
    return it.is_placeholder() ? double(placeholders_[it.bits & Item::kValue].width)
                               : advance_of(it.cp(), style(it.style));
  }
  double item_ascent(const Item& it, const Line& line) const;
  double item_descent(const Item& it, const Line& line) const;
  void finish_line(Line& line);
  // Calls `f(k, item, x, advance, start16)` for each item of the line, x from the line's start.
  template <typename F>
  void for_items(const Line& l, std::size_t end, F&& f) const;
  double baseline(const Line& l) const { return l.top + l.ascent; }
  // End of the line's shown items (trailing spaces and cut items left out).
  std::size_t shown_end(const Line& l) const;

  void add_style(ResolvedStyle r, int parent);

  // Each push gets its own number (runs break between pushes) but pushes that resolve alike
  // share one entry of `styles_`: a listing pushes once per token and uses a handful of styles.
  struct Push {
    std::int32_t style;   // index into styles_
    std::int32_t parent;  // the push popping returns to; -1 for the paragraph's own
  };
  SmallVector<ResolvedStyle, 2> styles_;  // the paragraph's own and its text's
  SmallVector<Push, 2> pushes_;
  int current_ = 0;  // the push text is added under
  // Styles past the first kLinear, by hash, while building; the first ones are searched in turn
  // (most paragraphs have one or two and need no map).
  static constexpr std::size_t kLinear = 16;
  std::unique_ptr<std::unordered_map<std::size_t, std::vector<int>>> by_hash_;
  std::vector<Item> items_;
  std::vector<Placeholder> placeholders_;
  SmallVector<Line, 1> lines_;
  int32_t align_, direction_, max_lines_;
  std::string ellipsis_;
  double width_ = 0, height_ = 0, longest_ = 0, min_intrinsic_ = 0, max_intrinsic_ = 0;
  bool exceeded_ = false;
};

}  // namespace velmora::ui::headless
