// A paragraph of rich text. Its children are the boxes of the span tree's placeholders, in
// order: each is laid out first, its size reserved in the text, and it is placed where the
// paragraph put the placeholder.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ui/painting/inline_span.h"
#include "ui/painting/paragraph.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

class Platform;

struct TextParentData : BoxParentData {};

class RenderParagraph : public RenderBox {
 public:
  RenderParagraph(const Platform& platform, InlineSpanPtr text);

  // The children, kept with the rare settings: most text has no inline boxes, and a page has
  // thousands of paragraphs.
  std::span<const std::unique_ptr<RenderBox>> children() const;
  std::size_t child_count() const { return rare_ ? rare_->children.size() : 0; }
  RenderBox& child_at(std::size_t i) const { return *rare_->children[i]; }
  void visit_children(const std::function<void(RenderBox&)>& fn) const override;
  void insert_child(std::unique_ptr<RenderBox> child, RenderBox* after) override;
  std::unique_ptr<RenderBox> remove_child(RenderBox* child) override;
  void reserve_children(std::size_t n) override;
  void move_child(RenderBox* child, RenderBox* after) override;

  void set_text(InlineSpanPtr text);
  void set_text_align(TextAlign a);
  void set_text_direction(TextDirection d);
  void set_soft_wrap(bool w);
  void set_overflow(TextOverflow o);
  void set_max_lines(int lines);  // 0: no limit
  void set_text_scale(double s);
  const InlineSpan& text() const { return *text_; }

  // The laid-out paragraph (after layout).
  const Paragraph* paragraph() const { return paragraph_.handle() ? &paragraph_ : nullptr; }
  bool did_exceed_max_lines() const {
    return paragraph_.handle() && paragraph_.did_exceed_max_lines();
  }
  void paint(PaintingContext& context, Offset offset) override;
  // The cursor of the span under `local`, when the pointer is over a character.
  std::optional<int> cursor_at(Offset local) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override { return compute_min_intrinsic_height(w); }
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override;
  bool hit_test_self(Offset) override { return true; }
  // Where a pointer went down on the text, for a subclass that answers taps; none while no
  // pointer is down. Kept in floats with the rare settings: few of a page's paragraphs are
  // ever pressed, and a tap's slop is far coarser.
  std::optional<Offset> pressed_at() const;
  void set_pressed_at(std::optional<Offset> at);
  bool hit_test_children(HitTestResult& result, Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }
  void setup_parent_data(RenderBox& child) const override;

 private:
  static TextParentData& data(const RenderBox& child);
  // Searched from the end: children are mounted in order, each after the one before.
  std::size_t find(const RenderBox* child) const;
  ParagraphStyle style() const;
  std::vector<PlaceholderDimensions> placeholder_dimensions(const BoxConstraints& c, bool dry);
  // Builds and lays out a paragraph for the constraints the way a text painter does: at the
  // maximum width, then again at the text's own width when the minimum allows shrinking.
  Paragraph make(const BoxConstraints& c, const std::vector<PlaceholderDimensions>& dims) const;
  void fit(Paragraph& p, const BoxConstraints& c) const;
  template <typename F>
  double intrinsic_width(F&& of);
  // Whether the paragraph was built for these placeholder sizes.
  bool built_for(const std::vector<PlaceholderDimensions>& dims) const {
    return paragraph_.handle() && (rare_ ? rare_->built_dims == dims : dims.empty());
  }
  void mark_needs_rebuild();

  // What few paragraphs have: a line limit, a text scale, inline boxes, a press. Made when first
  // set.
  struct Rare {
    double text_scale = 1.0;
    int max_lines = 0;
    float down_x = std::numeric_limits<float>::quiet_NaN(), down_y = 0;  // not a number: up
    // The placeholder sizes the paragraph was built with.
    std::vector<PlaceholderDimensions> built_dims;
    std::vector<std::unique_ptr<RenderBox>> children;
  };
  Rare& rare();
  double text_scale() const { return rare_ ? rare_->text_scale : 1.0; }
  int max_lines() const { return rare_ ? rare_->max_lines : 0; }

  const Platform& platform() const { return *paragraph_.platform(); }

  InlineSpanPtr text_;
  std::unique_ptr<Rare> rare_;
  // None until laid out, but made for the platform from the start (it answers for it). Its tail
  // padding holds the settings below: a page has thousands of paragraphs.
  [[no_unique_address]] Paragraph paragraph_;
  TextAlign text_align_ : 4 = TextAlign::kStart;
  TextDirection text_direction_ : 2 = TextDirection::kLtr;
  TextOverflow overflow_ : 3 = TextOverflow::kClip;
  bool soft_wrap_ : 1 = true;
  bool needs_clip_ : 1 = false;
};

}  // namespace velmora::ui
