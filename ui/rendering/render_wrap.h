// Children in runs: laid out along the main axis until a run is full, then a new run starts.
#pragma once

#include "ui/rendering/container_render_box.h"
#include "ui/rendering/render_flex.h"

namespace velmora::ui {

enum class WrapAlignment { kStart, kEnd, kCenter, kSpaceBetween, kSpaceAround, kSpaceEvenly };
enum class WrapCrossAlignment { kStart, kEnd, kCenter };

// Children use plain BoxParentData, whose offset run writes.
class RenderWrap : public ContainerRenderBox<BoxParentData> {
 public:
  explicit RenderWrap(Axis direction = Axis::kHorizontal) : direction_(direction) {}
  // Every setter goes through set, so an unchanged value triggers no layout.
  void set_direction(Axis v) { set(direction_, v); }
  void set_spacing(double v) { set(spacing_, v); }
  void set_run_spacing(double v) { set(run_spacing_, v); }
  void set_alignment(WrapAlignment v) { set(alignment_, v); }
  void set_run_alignment(WrapAlignment v) { set(run_alignment_, v); }
  void set_cross_alignment(WrapCrossAlignment v) { set(cross_alignment_, v); }
  // Paints the children at their offsets, with no clip.
  void paint(PaintingContext& context, Offset offset) override { paint_children(context, offset); }

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline b) override {
    return highest_child_baseline(b);
  }
  bool hit_test_children(HitTestResult& result, Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }

 private:
  template <typename T>
  void set(T& f, T v) {
    if (f == v) return;
    f = v;
    mark_needs_layout();
  }
  // Lays out or measures the children, sets their offsets when not dry, and returns the wrap's
  // size.
  Size run(const BoxConstraints& c, bool dry);
  Axis direction_;
  // spacing_ is the gap between children in a run; run_spacing_ is the gap between runs.
  double spacing_ = 0, run_spacing_ = 0;
  // alignment_ places children along a run; run_alignment_ places the runs across the main axis.
  WrapAlignment alignment_ = WrapAlignment::kStart, run_alignment_ = WrapAlignment::kStart;
  // Places a child within its run's cross extent when the child is thinner than the run.
  WrapCrossAlignment cross_alignment_ = WrapCrossAlignment::kStart;
};

}  // namespace velmora::ui
