// Left and right margins around one child. An infinite margin stands for "auto": it takes the
// free space, so auto on the left pushes the child right and auto on both sides centres it.
#pragma once

#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderHorizontalMargin : public ui::RenderShiftedBox {
 public:
  RenderHorizontalMargin(double left, double right) : left_(left), right_(right) {}
  void setLeft(double v);
  void setRight(double v);

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  ui::Size sizeFor(const ui::BoxConstraints& c, ui::Size child) const;
  ui::BoxConstraints childConstraints(const ui::BoxConstraints& c) const;
  double marginsOrZero() const;
  double left_, right_;
};

class HorizontalMargin : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    double left = 0, right = 0;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit HorizontalMargin(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        left(a.left),
        right(a.right) {}
  double left, right;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderHorizontalMargin>(left, right);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    auto& m = static_cast<RenderHorizontalMargin&>(r);
    m.setLeft(left);
    m.setRight(right);
  }
};

}  // namespace velmora::html
