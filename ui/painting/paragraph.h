// A laid-out paragraph of styled text, made by the platform's text engine. Move-only; frees the
// platform object when destroyed.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/inline_span.h"
#include "ui/painting/platform_table.h"

namespace velmora::ui {

class Platform;

struct ParagraphStyle {
  TextAlign text_align = TextAlign::kStart;
  TextDirection text_direction = TextDirection::kLtr;
  int max_lines = 0;     // 0: no limit
  std::string ellipsis;  // empty: cut without a mark
  double text_scale = 1.0;
  TextStyle default_style;  // font size and colour fall back to 14 px black
};

struct LineMetrics {
  int start_index = 0, end_index = 0;
  bool hard_break = false;
  double ascent = 0, descent = 0, unscaled_ascent = 0, height = 0, width = 0, left = 0,
         baseline = 0;
  int line_number = 0;
};

struct TextBox {
  Rect rect;
  TextDirection direction = TextDirection::kLtr;
};

struct TextPosition {
  int offset = 0;
  bool downstream = true;
};

// A placeholder's size as its owner measured it.
struct PlaceholderDimensions {
  Size size;
  PlaceholderAlignment alignment = PlaceholderAlignment::kBottom;
  double baseline_offset = 0;
  TextBaseline baseline = TextBaseline::kAlphabetic;
  bool operator==(const PlaceholderDimensions&) const = default;
};

// How many lines a layout gave and whether the line limit cut the text.
struct LineCount {
  int lines = 0;
  bool exceeded = false;
  bool operator==(const LineCount&) const = default;
};

class Paragraph {
 public:
  // Builds from the span tree; placeholder spans take `placeholders` in order (missing ones are
  // zero-sized).
  static Paragraph build(const Platform& platform, const InlineSpan& span,
                         const ParagraphStyle& style,
                         const std::vector<PlaceholderDimensions>& placeholders = {});

  // No paragraph (as a moved-from one): nothing to lay out or draw.
  Paragraph() = default;
  // No paragraph yet, but the platform of the one to come: its owner need not keep it too.
  explicit Paragraph(const Platform& platform) : platform_(&platform) {}
  Paragraph(Paragraph&& o) noexcept
      : platform_(o.platform_),
        p_(o.p_),
        m_(o.m_),
        laid_out_at_(o.laid_out_at_),
        widest_(o.widest_) {
    o.p_ = nullptr;
  }
  Paragraph& operator=(Paragraph&& o) noexcept;
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;
  ~Paragraph();

  // Lays the text out at `width` (the platform is given it as a float). The layout depends on
  // nothing else, so a layout at the width of the last one changes nothing and costs nothing.
  void layout(double width);
  bool laid_out() const { return laid_out_at_ == laid_out_at_; }
  bool laid_out_at(double width) const { return float(width) == laid_out_at_; }
  LineCount lines() const { return {m_.line_count, m_.did_exceed_max_lines}; }
  // The lines a layout at `width` gives, when what earlier layouts gave tells without one: the
  // width of the last layout, the widest one, or a width between them when both gave the same
  // lines (a text engine's lines never grow in number as its width grows).
  std::optional<LineCount> known_lines(double width) const;
  double width() const { return m_.width; }
  double height() const { return m_.height; }
  double longest_line() const;
  double min_intrinsic_width() const;
  double max_intrinsic_width() const { return m_.max_intrinsic_width; }
  double alphabetic_baseline() const;
  double ideographic_baseline() const;
  double baseline(TextBaseline b) const {
    return b == TextBaseline::kAlphabetic ? alphabetic_baseline() : ideographic_baseline();
  }
  bool did_exceed_max_lines() const { return m_.did_exceed_max_lines; }
  int line_count() const { return m_.line_count; }
  std::vector<LineMetrics> line_metrics() const;
  std::vector<TextBox> boxes_for_range(int start, int end, bool max_height = false) const;
  std::vector<TextBox> placeholder_boxes() const;
  TextPosition position_for_offset(Offset p) const;
  std::pair<int, int> word_boundary(int offset) const;

  const vui_paragraph* handle() const { return p_; }
  // The platform that made the paragraph or was given for it; null for none.
  const Platform* platform() const { return platform_; }
  // Frees the paragraph, keeping the platform.
  void reset() { *this = platform_ ? Paragraph(*platform_) : Paragraph(); }

 private:
  Paragraph(const Platform& platform, vui_paragraph* p) : platform_(&platform), p_(p) {}
  const vui_text_api& api() const;
  // The platform's metrics of the last layout, none before the first.
  vui_paragraph_metrics platform_metrics() const;
  // The platform's metrics of the last layout that every layout reads (a page has thousands of
  // paragraphs: packed); the platform answers the others, which sizing asks for once if at all,
  // itself.
  struct Metrics {
    float width = 0, height = 0, max_intrinsic_width = 0;
    std::int32_t line_count : 31 = 0;
    bool did_exceed_max_lines : 1 = false;
  };
  struct Probe {
    float width = -std::numeric_limits<float>::infinity();
    std::int32_t lines : 31 = 0;
    bool exceeded : 1 = false;
  };
  const Platform* platform_ = nullptr;
  vui_paragraph* p_ = nullptr;
  Metrics m_;
  float laid_out_at_ = std::numeric_limits<float>::quiet_NaN();  // not a number: never
  Probe widest_;
};

}  // namespace velmora::ui
