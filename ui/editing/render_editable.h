// The box of an editable text: lays out the value's text as one paragraph, paints the selection
// behind it, the composing range underlined and the caret, scrolls sideways (one line) or down
// (several lines) to keep the caret in view, and turns presses and drags into caret positions.
// Offsets it takes and gives are byte offsets into the value's text.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/editing/text_editing_value.h"
#include "ui/painting/color.h"
#include "ui/painting/paragraph.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

class Platform;

class RenderEditable : public RenderBox {
 public:
  static constexpr double kCaretWidth = 1.5;
  // Presses closer than this in time and place count as a double click.
  static constexpr std::int64_t kMultiClickUs = 500'000;
  static constexpr double kMultiClickSlop = 4;

  explicit RenderEditable(const Platform& platform);

  void set_value(const TextEditingValue& v);
  void set_style(const TextStyle& s);
  void set_hint(std::string hint, const TextStyle& style);
  void set_obscure(bool o);
  // max_lines 1: one line scrolled sideways; 0: grows without limit; n: grows to n lines and
  // then scrolls. min_lines: the height it keeps when the text is shorter.
  void set_lines(int min_lines, int max_lines);
  // Takes all the height the parent allows (a finite maximum), scrolling text that is longer.
  void set_expands(bool e);
  void set_text_align(TextAlign a);
  void set_text_scale(double s);
  void set_cursor_color(Color c);
  void set_selection_color(Color c);
  // Focused: caret and selection shown. caret_on: the blink phase.
  void set_focused(bool f);
  void set_caret_on(bool on);
  const TextEditingValue& value() const { return value_; }

  // A press (with its click count: 1, 2 for a double click) and drags while it is held.
  std::function<void(int offset, int clicks)> on_press;
  std::function<void(int offset)> on_drag;
  // A press of the secondary button (for a context menu); `global` in view coordinates.
  std::function<void(int offset, Offset global)> on_secondary_press;

  // ---- what editing needs from the layout (valid after layout) ----
  int offset_at(Offset local) const;
  // The caret at `offset` in this box's coordinates (scroll applied).
  Rect caret_rect(int offset) const;
  // The offset `lines` visual lines above (negative) or below, at `goal_x` (filled in from the
  // caret when empty). Moving above the first line goes to the start, below the last to the end.
  int vertical_move(int offset, int lines, std::optional<double>& goal_x) const;
  // Start and end of the visual line holding `offset`.
  std::pair<int, int> visual_line(int offset) const;
  double scroll_offset() const { return scroll_; }
  int line_count() const { return paragraph_ ? paragraph_->line_count() : 0; }
  // The text as painted (bullets when obscured).
  const std::string& display_text() const { return display_; }

  void paint(PaintingContext& context, Offset offset) override;
  void handle_event(const PointerEvent& event, Offset local) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override { return compute_max_intrinsic_width(h); }
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override { return compute_min_intrinsic_height(w); }
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override;
  bool hit_test_self(Offset) override { return true; }

 private:
  bool single_line() const { return max_lines_ == 1; }
  Paragraph build(const std::string& text, const TextStyle& style, bool with_composing) const;
  // Width the paragraph is laid out at for a box of at most `max_width`.
  double layout_width(double max_width) const;
  Size measure(const BoxConstraints& c, Paragraph& p, double line_height) const;
  double line_height() const;
  void rebuild_display();
  int to_display(int offset) const;
  int from_display(int units) const;
  // Caret without scroll, in paragraph coordinates.
  Rect raw_caret(int offset) const;
  void reveal_caret();
  void dirty();

  const Platform& platform_;
  TextEditingValue value_;
  std::string display_;
  TextStyle style_;
  std::string hint_;
  TextStyle hint_style_;
  bool obscure_ = false;
  int min_lines_ = 1, max_lines_ = 1;
  bool expands_ = false;
  TextAlign align_ = TextAlign::kStart;
  double text_scale_ = 1.0;
  Color cursor_color_ = Color(0xff1e88e5);
  Color selection_color_ = Color(0x661e88e5);
  bool focused_ = false, caret_on_ = true;

  std::optional<Paragraph> paragraph_, hint_paragraph_;
  double line_height_ = 0;
  double scroll_ = 0;  // sideways for one line, down for several

  std::int64_t last_press_us_ = -1;
  Offset last_press_;
  int clicks_ = 0;
  bool pressed_ = false;
};

}  // namespace velmora::ui
