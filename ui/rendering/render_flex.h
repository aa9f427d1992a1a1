// A row or column: inflexible children take their natural main size, flexible ones share the
// rest by flex factor; children are spaced by the main-axis alignment and placed across by the
// cross-axis alignment (including baseline alignment for rows).
#pragma once

#include "ui/painting/text_direction.h"
#include "ui/rendering/container_render_box.h"

namespace velmora::ui {

enum class MainAxisAlignment { kStart, kEnd, kCenter, kSpaceBetween, kSpaceAround, kSpaceEvenly };
enum class MainAxisSize { kMin, kMax };
enum class CrossAxisAlignment { kStart, kEnd, kCenter, kStretch, kBaseline };
enum class FlexFit { kTight, kLoose };

struct FlexParentData : BoxParentData {
  int flex = 0;
  FlexFit fit = FlexFit::kTight;
};

class RenderFlex : public ContainerRenderBox<FlexParentData> {
 public:
  explicit RenderFlex(Axis direction = Axis::kHorizontal) : direction_(direction) {}

  void set_direction(Axis v) { set(direction_, v); }
  void set_main_axis_alignment(MainAxisAlignment v) { set(main_alignment_, v); }
  void set_main_axis_size(MainAxisSize v) { set(main_size_, v); }
  void set_cross_axis_alignment(CrossAxisAlignment v) { set(cross_alignment_, v); }
  void set_text_direction(TextDirection v) { set(text_direction_, v); }
  void set_vertical_direction(VerticalDirection v) { set(vertical_direction_, v); }
  void set_text_baseline(TextBaseline v) { set(text_baseline_, v); }
  void set_clip(bool v) {
    if (clip_ != v) {
      clip_ = v;
      mark_needs_paint();
    }
  }
  Axis direction() const { return direction_; }

  // How far the children exceed the box along the main axis after the last layout (>= 0).
  double overflow() const { return overflow_; }

  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override;
  bool hit_test_children(HitTestResult& result, Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }

 private:
  template <typename T>
  void set(T& field, T v) {
    if (field == v) return;
    field = v;
    mark_needs_layout();
  }
  struct Sizes {
    double main = 0, cross = 0, allocated = 0;
  };
  // `layout_child(child, constraints)` sizes one child (a real or a dry layout).
  template <typename ChildLayout>
  Sizes compute_sizes(const BoxConstraints& c, const ChildLayout& layout_child);
  double intrinsic(Axis sizing_direction, double extent, bool max);
  double main_of(Size s) const { return direction_ == Axis::kHorizontal ? s.width : s.height; }
  double cross_of(Size s) const { return direction_ == Axis::kHorizontal ? s.height : s.width; }

  Axis direction_;
  MainAxisAlignment main_alignment_ = MainAxisAlignment::kStart;
  MainAxisSize main_size_ = MainAxisSize::kMax;
  CrossAxisAlignment cross_alignment_ = CrossAxisAlignment::kCenter;
  TextDirection text_direction_ = TextDirection::kLtr;
  VerticalDirection vertical_direction_ = VerticalDirection::kDown;
  TextBaseline text_baseline_ = TextBaseline::kAlphabetic;
  bool clip_ = false;
  double overflow_ = 0;
};

}  // namespace velmora::ui
