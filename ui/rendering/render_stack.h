// Children on top of each other: unpositioned ones sized by the stack's fit and aligned;
// positioned ones pinned by their left/top/right/bottom/width/height.
#pragma once

#include <optional>

#include "ui/painting/alignment.h"
#include "ui/rendering/container_render_box.h"

namespace velmora::ui {

// kLoose loosens the incoming constraints for unpositioned children, kExpand makes them tight to
// the biggest size, and kPassthrough passes them on unchanged.
enum class StackFit { kLoose, kExpand, kPassthrough };

struct StackParentData : BoxParentData {
  std::optional<double> left, top, right, bottom, width, height;
  // Setting any one of the six values, even just width, takes the child out of alignment and out
  // of the stack's sizing.
  bool is_positioned() const { return left || top || right || bottom || width || height; }
};

class RenderStack : public ContainerRenderBox<StackParentData> {
 public:
  explicit RenderStack(AlignmentDirectional alignment = AlignmentDirectional::top_start(),
                       StackFit fit = StackFit::kLoose)
      : alignment_(alignment), fit_(fit) {}
  void set_alignment(AlignmentDirectional a);
  void set_fit(StackFit f);
  void set_text_direction(TextDirection d);
  void set_clip(bool clip);
  void paint(PaintingContext& context, Offset offset) override;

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
  // Children are tested in reverse child order.
  bool hit_test_children(HitTestResult& result, Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }

 private:
  // Shared by real and dry layout; when dry is set it only measures and never lays children out.
  Size compute_size(const BoxConstraints& c, bool dry);
  AlignmentDirectional alignment_;
  StackFit fit_;
  TextDirection text_direction_ = TextDirection::kLtr;
  bool clip_ = true;
  // Written by perform_layout and read by paint, so it reflects the most recent layout.
  bool has_overflow_ = false;
};

}  // namespace velmora::ui
