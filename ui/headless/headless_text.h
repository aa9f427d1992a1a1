// The headless text engine behind the platform table's paragraph functions (internal).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/foundation/inline_vector.h"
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

struct Placeholder {
  float width, height;
  int32_t alignment;
  float baseline_offset;
  std::uint32_t at = 0;  // its byte in the paragraph's text
};

// A line as the layout leaves it. Where it starts (in the text and in UTF-16 units), its top
// and its left edge follow from the lines before it and the paragraph's width and alignment, so
// they are worked out when the lines are walked.
struct Line {
  std::uint32_t last : 31 = 0;  // end of the line's bytes in the text
  bool hard_break : 1 = false;
  std::int32_t end16 = 0;  // the end in UTF-16 units
  double width = 0, ascent = 0, descent = 0, unscaled_ascent = 0;
};

// Advance of one code point in a style, per the fixed metrics.
double advance_of(char32_t cp, const ResolvedStyle& s);
bool is_wide_above(char32_t cp);
// Called for every character at every layout: the scripts below U+1100 (most text) are narrow.
inline bool is_wide(char32_t cp) {
  return cp >= 0x1100 && is_wide_above(cp);
}

// A paragraph, filled by the platform table's builder functions and then laid out as often as
// its owner asks. The builder is the paragraph being filled: what only building needs (the open
// pushes, a search structure for many styles) sits where the lines go once it is built, so a
// paragraph takes one allocation and keeps no room for its building.
//
// Its text is kept as UTF-8, which is what it was given and, for most text, a byte per
// character (a short text fits in the string itself); a placeholder is the byte 0xFF, which
// UTF-8 never uses. The style of each character comes from the runs of text added under one
// push. Neither advances nor positions are kept: they follow from the characters, the styles
// and the lines.
class HeadlessParagraph {
 public:
  // A paragraph to fill; freed with delete.
  static HeadlessParagraph* make(const vui_paragraph_style& s);
  // Building: before build(), only these and the destructor may be called.
  void push(const vui_text_style& s);
  void pop();
  void add_text(const char* utf8, std::size_t n);
  void add_placeholder(Placeholder p);
  // The text is complete: the paragraph is to be laid out.
  void build();

  HeadlessParagraph(const HeadlessParagraph&) = delete;
  HeadlessParagraph& operator=(const HeadlessParagraph&) = delete;
  ~HeadlessParagraph();
  static void operator delete(void* p) { ::operator delete(p); }

  // The platform gives the width as a float.
  void layout(float width);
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
  // The text's bytes follow the paragraph in its allocation, as many as the builder was told
  // to expect; a text that outgrows them moves to one of its own.
  struct Room {
    std::size_t bytes;
  };
  static void* operator new(std::size_t size, Room room) {
    return ::operator new(size + room.bytes);
  }
  static void operator delete(void* p, Room) { ::operator delete(p); }
  HeadlessParagraph(const vui_paragraph_style& s, Room room);
  char* room() { return reinterpret_cast<char*>(this) + sizeof(HeadlessParagraph); }
  const char* room() const {
    return reinterpret_cast<const char*>(this) + sizeof(HeadlessParagraph);
  }
  // Where the text is: in the room after the paragraph, or where it moved when it outgrew it.
  char* text_data() { return text_moved_ ? rare_->text.get() : room(); }
  const char* text_data() const { return text_moved_ ? rare_->text.get() : room(); }
  std::string_view text() const { return {text_data(), size_}; }
  void append_text(const char* s, std::size_t n);
  // Room for `n` more bytes: checked for every piece of text added, and mostly there already (the
  // builder is told how much text to expect), so the growth is apart.
  void reserve_text(std::size_t n);
  [[gnu::noinline]] void grow_text(std::size_t n);
  // What the text did not use of its own allocation goes.
  void fit_text();

  // A stretch of text added under one push (runs break between pushes, also between two that
  // resolve alike: painting keeps them apart), with the style it resolved to.
  struct StyleRun {
    std::uint32_t first;  // first byte
    std::uint32_t style;  // index into styles_
  };
  // A line with what follows from the lines before it.
  struct LineView {
    const Line* line;
    std::size_t index, first;
    std::int32_t start16;
    double top, left;
    double baseline() const { return top + line->ascent; }
  };
  // Per style, what the layout reads for each of its characters.
  struct StyleMetrics {
    double narrow, wide, space;        // advances
    double ascent, descent, unscaled;  // text metrics
  };
  // One character met while walking a line's text.
  struct Step;
  // Walks the text from a byte on, keeping track of the style runs.
  class Cursor;
  struct Ellipsis {
    std::string text;
    double width = 0;  // after the last line, when shown
    std::uint32_t style = 0;
    bool shown = false;
  };

  double item_ascent(int placeholder, std::uint32_t style, double line_ascent,
                     double line_descent) const;
  double item_descent(int placeholder, std::uint32_t style, double line_ascent,
                      double line_descent) const;
  const std::vector<Placeholder>& placeholders() const {
    static const std::vector<Placeholder> kNone;
    return rare_ ? rare_->placeholders : kNone;
  }
  bool has_placeholders() const { return rare_ && !rare_->placeholders.empty(); }
  // None for most paragraphs.
  Ellipsis* ellipsis() { return rare_ && rare_->ellipsis ? &*rare_->ellipsis : nullptr; }
  const Ellipsis* ellipsis() const {
    return rare_ && rare_->ellipsis ? &*rare_->ellipsis : nullptr;
  }
  // What some paragraphs have, made when first needed.
  struct Rare;
  Rare& rare();
  std::uint32_t style_at(std::size_t byte) const;
  std::size_t run_at(std::size_t byte) const;
  std::size_t placeholder_from(std::size_t byte) const;
  std::size_t previous(std::size_t byte) const;
  // Calls `f(LineView)` for each line in order.
  template <typename F>
  void for_lines(F&& f) const;
  // Calls `f(Step)` for each character of the line before byte `end`, x from the line's start;
  // `m` holds the styles' metrics.
  template <typename F>
  void for_items(const LineView& l, std::size_t end, const InlineVector<StyleMetrics, 4>& m,
                 F&& f) const;
  void style_metrics(InlineVector<StyleMetrics, 4>& m) const;
  // End of the line's shown text (trailing spaces and cut text left out).
  std::size_t shown_end(const LineView& l) const;
  bool visible(std::size_t byte) const { return byte < shown_; }
  // The text's direction: right to left, or else left to right.
  int32_t direction() const { return rtl_ ? VUI_TEXT_DIRECTION_RTL : VUI_TEXT_DIRECTION_LTR; }
  // Where a line starts, in a paragraph as wide as `layout_width`.
  double line_left(const Line& l, std::size_t index, double layout_width) const;
  // The widest line, with its ellipsis: what unbounded text is as wide as. Worked out when asked
  // (a paragraph has a line or a few, and is asked once per layout).
  double longest_line() const {
    double longest = 0;
    const Ellipsis* e = ellipsis();
    if (!e || !e->shown) {
      for (const Line& l : lines_) longest = std::max(longest, l.width);
      return longest;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      longest = std::max(longest, lines_[i].width + ellipsis_after(i));
    }
    return longest;
  }
  // The ellipsis' width after a line: only the last line of cut text has one.
  double ellipsis_after(std::size_t index) const {
    const Ellipsis* e = ellipsis();
    return e && e->shown && index + 1 == lines_.size() ? e->width : 0;
  }

  void compute_intrinsics(const InlineVector<StyleMetrics, 4>& m);
  template <bool kIntrinsics>
  void break_lines(double width, const InlineVector<StyleMetrics, 4>& m);
  void place_placeholders(Line& line, std::size_t first);
  void cut_for_ellipsis(double width);

  std::uint32_t size_ = 0;
  int32_t max_lines_;
  InlineVector<ResolvedStyle, 1> styles_;  // the paragraph's own first
  InlineVector<StyleRun, 2> runs_;
  // Inline boxes (none for plain text) and an ellipsis: a page has thousands of paragraphs with
  // neither, which keep one pointer for both.
  struct Rare {
    std::vector<Placeholder> placeholders;
    std::optional<Ellipsis> ellipsis;
    std::unique_ptr<char[]> text;  // a text that outgrew its room
  };
  std::unique_ptr<Rare> rare_;
  // While building: the open pushes' styles, innermost last (the paragraph's own first), and
  // which of them the last style run was opened in (runs break between pushes, also between two
  // of one style). Styles past the first kLinear are found by hash; the first ones are searched
  // in turn (most paragraphs have one or two and need no map).
  static constexpr std::size_t kLinear = 16;
  struct Building {
    InlineVector<std::uint32_t, 6> open;
    std::uint32_t run_owner = kNoRun;
    std::uint32_t capacity = 0;  // of the text's bytes
    std::unique_ptr<std::unordered_map<std::size_t, std::vector<int>>> by_hash;
    static constexpr std::uint32_t kNoRun = std::numeric_limits<std::uint32_t>::max();
  };
  void add_style(const ResolvedStyle& r);
  // Text added from here on is in the innermost open push.
  void open_run();
  union {
    Building building_;            // until built
    InlineVector<Line, 1> lines_;  // from then on
  };
  // What is only reported is kept as it is reported, as floats.
  float width_ = 0, height_ = 0, min_intrinsic_ = 0, max_intrinsic_ = 0;
  // Breaking the lines compares widths against the layout width. The widest width that fitted
  // and the narrowest that did not tell which other widths give the same lines: a layout at
  // one of them only places the lines anew. They are kept as floats rounded away from the
  // widths between them, which only ever leaves out a few of those widths.
  float widest_fit_ = 0, narrowest_misfit_ = 0;
  std::uint32_t shown_ = 0;  // text from this byte on is cut by max lines
  // A byte: the alignments the layout tells apart all fit, and any other places as left does.
  std::uint8_t align_;
  bool exceeded_ : 1 = false;
  bool intrinsics_known_ : 1 = false;
  bool laid_out_ : 1 = false;
  bool misfit_ : 1 = false;  // some width did not fit (narrowest_misfit_ is one)
  // The lines hold for the widths that fit what fitted and not what did not.
  bool same_lines_ : 1 = false;
  bool building_now_ : 1 = true;
  bool rtl_ : 1 = false;
  bool text_moved_ : 1 = false;  // the text is in rare_, not in its room
};

}  // namespace velmora::ui::headless
