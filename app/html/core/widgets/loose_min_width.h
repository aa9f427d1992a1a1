// A child that may be narrower than its parent's minimum width: it is laid out with no minimum
// width and sits at the start edge of the width it is given (the "min-width: 0" of a block's
// children). The box is as wide as the constraints ask, at least, and as tall as the child.
#pragma once

#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderLooseMinWidth : public ui::RenderShiftedBox {
 public:
  explicit RenderLooseMinWidth(bool rtl) : rtl_(rtl) {}
  void setRtl(bool rtl);

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  bool rtl_;
};

class LooseMinWidth final : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    bool rtl = false;  // the start edge is the right one
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit LooseMinWidth(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), rtl(a.rtl) {}
  bool rtl;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderLooseMinWidth>(rtl);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderLooseMinWidth&>(r).setRtl(rtl);
  }
  // A column looks for these among its views: the tag tells them apart without comparing
  // type names.
  static const void* familyTag() { return &kFamily; }
  const void* family() const override { return familyTag(); }

 private:
  static constexpr char kFamily = 0;
};

}  // namespace velmora::html
