// Boxes with at most one child. RenderProxyBox passes everything through to the child and is
// the base of boxes that only change paint or hit testing.
#pragma once

#include "ui/rendering/render_box.h"

namespace velmora::ui {

// Owns at most one child in child_; set_child and take_child keep adopt_child and drop_child
// paired with that ownership.
class SingleChildRenderBox : public RenderBox {
 public:
  RenderBox* child() const { return child_.get(); }
  void set_child(std::unique_ptr<RenderBox> child);
  std::unique_ptr<RenderBox> take_child();

  void visit_children(const std::function<void(RenderBox&)>& fn) const override {
    if (child_) fn(*child_);
  }
  // The `after` position is ignored: inserting replaces any current child, which set_child drops
  // first.
  void insert_child(std::unique_ptr<RenderBox> child, RenderBox* after) override {
    set_child(std::move(child));
  }
  std::unique_ptr<RenderBox> remove_child(RenderBox* child) override;
  // With a single child there is no order to change, so moving does nothing.
  void move_child(RenderBox*, RenderBox*) override {}

 protected:
  ~SingleChildRenderBox() override;
  // Null when the box has no child; the methods here check it before use.
  std::unique_ptr<RenderBox> child_;
};

class RenderProxyBox : public SingleChildRenderBox {
 public:
  // The child is adopted through set_child; the null default leaves the box empty.
  explicit RenderProxyBox(std::unique_ptr<RenderBox> child = nullptr) {
    set_child(std::move(child));
  }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  // Intrinsic sizes pass straight through to the child; an empty proxy reports 0.
  double compute_min_intrinsic_width(double h) override {
    return child_ ? child_->get_min_intrinsic_width(h) : 0;
  }
  double compute_max_intrinsic_width(double h) override {
    return child_ ? child_->get_max_intrinsic_width(h) : 0;
  }
  double compute_min_intrinsic_height(double w) override {
    return child_ ? child_->get_min_intrinsic_height(w) : 0;
  }
  double compute_max_intrinsic_height(double w) override {
    return child_ ? child_->get_max_intrinsic_height(w) : 0;
  }
  // Passed through unshifted because the proxy paints its child at its own origin.
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override {
    return child_ ? child_->get_distance_to_actual_baseline(b) : std::nullopt;
  }
  bool hit_test_children(HitTestResult& result, Offset position) override;
};

// A proxy whose child sits at an offset it computes (padding, alignment, baseline).
class RenderShiftedBox : public SingleChildRenderBox {
 public:
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override;
  bool hit_test_children(HitTestResult& result, Offset position) override;
};

}  // namespace velmora::ui
