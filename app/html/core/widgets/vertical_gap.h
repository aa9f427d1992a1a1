// A gap of a fixed height between blocks: what a sized box of that height and no width lays out,
// in a leaf box without a child's room or a second set of constraints (a page has a gap between
// most two of its blocks).
#pragma once

#include "ui/rendering/render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderVerticalGap : public ui::RenderBox {
 public:
  explicit RenderVerticalGap(double height) : height_(height) {}
  double height() const { return height_; }
  void setHeight(double height);

 protected:
  void perform_layout() override { set_size(measure(constraints())); }
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override { return measure(c); }
  double compute_min_intrinsic_height(double) override { return height_; }
  double compute_max_intrinsic_height(double) override { return height_; }

 private:
  // The smallest width allowed and the height as far as the constraints let it.
  ui::Size measure(const ui::BoxConstraints& c) const;
  double height_;
};

class VerticalGap : public ui::LeafRenderObjectWidget {
 public:
  explicit VerticalGap(double h) : LeafRenderObjectWidget(ui::Key()), height(h) {}
  double height;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderVerticalGap>(height);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderVerticalGap&>(r).setHeight(height);
  }
};

}  // namespace velmora::html
