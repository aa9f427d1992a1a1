// The headless text engine behind the platform table's paragraph functions (internal).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/headless/small_vector.h"
#include "ui/painting/platform_table.h"

namespace velmora::ui::headless {

// What of a text style the fixed metrics and the recording canvas use: the size, the spacings
// and the line height measure, the colour is recorded. Weight, slant, family and decorations
// change neither, so styles that differ only in them are one style here.
struct ResolvedStyle {
  std::uint32_t color = 0xff000000;
  float font_size = 14;
  float letter_spacing = 0, word_spacing = 0, height = 0;
  bool operator==(const ResolvedStyle&) const = default;
};

// One per code point of a paragraph, so it is packed: a long listing has millions. Neither the
// advance, the style nor the position is kept: the advance follows from the code point and the
// style (or the placeholder's width), the style from the paragraph's runs, and the position and
// UTF-16 offset from the items before it on its line.
struct Item {
  static constexpr std::uint32_t kPlaceholder = 1u << 31;
  static constexpr std::uint32_t kValue = kPlaceholder - 1;

  std::uint32_t bits = 0;  // the code point, or for a placeholder its index into placeholders

  bool is_placeholder() const { return (bits & kPlaceholder) != 0; }
  char32_t cp() const { return is_placeholder() ? char32_t(0xFFFC) : char32_t(bits); }
  int placeholder() const { return is_placeholder() ? int(bits & kValue) : -1; }
  std::int32_t len16() const { return !is_placeholder() && bits >= 0x10000 ? 2 : 1; }
};

struct Placeholder {
  float width, height;
  int32_t alignment;
  float baseline_offset;
};

// A line as the layout leaves it. Where it starts (items and UTF-16 units), its top and its
// left edge follow from the lines before it and the paragraph's width and alignment, so they
// are worked out when the lines are walked (LineView).
struct Line {
  std::uint32_t last = 0;  // end of the item range
  std::int32_t end16 = 0;  // the same in UTF-16 units
  double width = 0, ascent = 0, descent = 0, unscaled_ascent = 0;
  bool hard_break = false;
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
    int style;  // index for style()
    double left, top, right, bottom;
  };
  // Calls `f(Run&&)` for each run in order, without gathering them (a long listing has many).
  void for_each_run(const std::function<void(Run&&)>& f) const;
  std::string shown_text() const;
  const ResolvedStyle& style(int index) const { return styles_[std::size_t(index)]; }

 private:
  // A stretch of items added under one push (runs break between pushes, also between two that
  // resolve alike: painting keeps them apart), with the style it resolved to.
  struct StyleRun {
    std::uint32_t first;  // first item
    std::uint32_t style;  // index into styles_
  };
  // A line with what follows from the lines before it.
  struct LineView {
    const Line* line;
    std::size_t index, first;
    std::int32_t start16;
    double top, left;
    double width() const { return line->width; }
    double baseline() const { return top + line->ascent; }
  };
  // Per style, what the layout reads for each of its characters.
  struct StyleMetrics {
    double narrow, wide, space;        // advances
    double ascent, descent, unscaled;  // text metrics
  };
  // Walks the items from `first` on, keeping track of their style run.
  class Cursor;

  double item_ascent(const Item& it, std::uint32_t style, double line_ascent,
                     double line_descent) const;
  double item_descent(const Item& it, std::uint32_t style, double line_ascent,
                      double line_descent) const;
  double advance(const Item& it, std::uint32_t style) const;
  std::uint32_t style_at(std::size_t item) const;
  std::size_t run_at(std::size_t item) const;
  // Calls `f(LineView)` for each line in order.
  template <typename F>
  void for_lines(F&& f) const;
  // Calls `f(k, item, style, x, advance, start16)` for each item of the line up to `end`, x from
  // the line's start.
  template <typename F>
  void for_items(const LineView& l, std::size_t end, F&& f) const;
  // End of the line's shown items (trailing spaces and cut items left out).
  std::size_t shown_end(const LineView& l) const;
  bool visible(std::size_t k) const { return k < shown_; }
  double line_left(const Line& l, std::size_t index) const;
  // The ellipsis' width after a line: only the last line of cut text has one.
  double ellipsis_after(std::size_t index) const {
    return ellipsis_shown_ && index + 1 == lines_.size() ? ellipsis_width_ : 0;
  }

  void add_style(const ResolvedStyle& r);
  // Items added from here on are in the innermost open push.
  void open_run();
  void compute_intrinsics(const SmallVector<StyleMetrics, 4>& m);
  template <bool kIntrinsics>
  void break_lines(double width, const SmallVector<StyleMetrics, 4>& m);
  void place_placeholders(Line& line, std::size_t first);
  void cut_for_ellipsis(double width);

  SmallVector<ResolvedStyle, 2> styles_;  // the paragraph's own first
  SmallVector<StyleRun, 2> runs_;
  std::vector<Item> items_;
  std::vector<Placeholder> placeholders_;
  SmallVector<Line, 1> lines_;

  // While building: the open pushes (style and push number), innermost last, and the styles
  // past the first kLinear by hash (the first ones are searched in turn: most paragraphs have
  // one or two and need no map).
  struct Open {
    std::uint32_t style, push;
  };
  SmallVector<Open, 2> open_;
  std::uint32_t pushes_ = 0, last_push_ = 0;
  static constexpr std::size_t kLinear = 16;
  std::unique_ptr<std::unordered_map<std::size_t, std::vector<int>>> by_hash_;

  std::unique_ptr<std::string> ellipsis_;  // none for most paragraphs
  double width_ = 0, height_ = 0, longest_ = 0, min_intrinsic_ = 0, max_intrinsic_ = 0;
  double ellipsis_width_ = 0;  // of the last line's ellipsis, when shown
  // Breaking the lines compares widths against the layout width. The widest width that fitted
  // and the narrowest that did not tell which other widths give the same lines: a layout at
  // one of them only places the lines anew.
  double widest_fit_ = 0, narrowest_misfit_ = 0;
  std::size_t shown_ = 0;  // items from here on are cut by max lines
  int32_t align_, direction_, max_lines_;
  std::uint32_t ellipsis_style_ = 0;
  bool exceeded_ = false;
  bool ellipsis_shown_ = false;
  bool intrinsics_known_ = false;
  bool laid_out_ = false;
  bool misfit_ = false;  // some width did not fit (narrowest_misfit_ is one)
  // The lines hold for the widths that fit what fitted and not what did not.
  bool same_lines_ = false;
};

}  // namespace velmora::ui::headless
