// A box of an icon's size that fills the icon's outline in one colour, centred in the box.
#pragma once

#include <memory>

#include "ui/icons/icon_outline.h"
#include "ui/painting/color.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

// A leaf render box whose dry layout, intrinsic sizes and painting all follow the icon size. The
// outline is held through a shared pointer to const.
class RenderIcon : public RenderBox {
 public:
  RenderIcon(std::shared_ptr<const IconOutline> outline, double size, Color color)
      : outline_(std::move(outline)), size_(size), color_(color) {}
  // The setter compares pointers, not contents, so an equal outline in a different object still
  // repaints.
  void set_outline(std::shared_ptr<const IconOutline> outline);
  void set_icon_size(double size);
  void set_color(Color color);
  const std::shared_ptr<const IconOutline>& outline() const { return outline_; }
  double icon_size() const { return size_; }
  Color color() const { return color_; }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  // Layout takes the dry size, so perform_layout and compute_dry_layout always agree.
  void perform_layout() override { set_size(compute_dry_layout(constraints())); }
  Size compute_dry_layout(const BoxConstraints& c) override;
  // All four intrinsic sizes report the icon size, whatever extent is passed in.
  double compute_min_intrinsic_width(double) override { return size_; }
  double compute_max_intrinsic_width(double) override { return size_; }
  double compute_min_intrinsic_height(double) override { return size_; }
  double compute_max_intrinsic_height(double) override { return size_; }

 private:
  std::shared_ptr<const IconOutline> outline_;
  double size_;
  Color color_;
};

}  // namespace velmora::ui
