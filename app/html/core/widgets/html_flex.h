// A flex box for HTML content: like a common row or column, except that a child longer than
// the box along the main axis is not left to overflow but made flexible and shrunk, sharing
// the space with the other such children in proportion to how far each overflows.
#pragma once

#include <functional>
#include <vector>

#include "ui/rendering/container_render_box.h"
#include "ui/rendering/render_flex.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

struct HtmlFlexConfig {
  ui::Axis direction = ui::Axis::kHorizontal;
  ui::MainAxisAlignment mainAxisAlignment = ui::MainAxisAlignment::kStart;
  ui::MainAxisSize mainAxisSize = ui::MainAxisSize::kMax;
  ui::CrossAxisAlignment crossAxisAlignment = ui::CrossAxisAlignment::kStart;
  ui::TextDirection textDirection = ui::TextDirection::kLtr;
  ui::VerticalDirection verticalDirection = ui::VerticalDirection::kDown;
  ui::TextBaseline textBaseline = ui::TextBaseline::kAlphabetic;
  bool clip = false;
  bool operator==(const HtmlFlexConfig&) const = default;
};

class RenderHtmlFlex : public ui::ContainerRenderBox<ui::FlexParentData> {
 public:
  explicit RenderHtmlFlex(HtmlFlexConfig config = {}) : config_(config) {}
  void setConfig(const HtmlFlexConfig& config);
  const HtmlFlexConfig& config() const { return config_; }
  // How far the children exceed the box along the main axis after the last layout (>= 0).
  double overflow() const { return overflow_; }

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;
  bool hit_test_children(ui::HitTestResult& result, ui::Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }

 private:
  struct Sizes {
    double main = 0, cross = 0, allocated = 0;
  };
  using ChildLayout = std::function<ui::Size(ui::RenderBox&, const ui::BoxConstraints&)>;
  Sizes computeSizes(const ui::BoxConstraints& c, const ChildLayout& layoutChild);
  double intrinsic(ui::Axis sizing, double extent, bool max);
  bool horizontal() const { return config_.direction == ui::Axis::kHorizontal; }
  double mainOf(ui::Size s) const { return horizontal() ? s.width : s.height; }
  double crossOf(ui::Size s) const { return horizontal() ? s.height : s.width; }

  HtmlFlexConfig config_;
  double overflow_ = 0;
};

class HtmlFlex : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    HtmlFlexConfig config;
    std::vector<ui::WidgetPtr> children;
    ui::Key key;
  };
  explicit HtmlFlex(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), config(a.config) {}
  HtmlFlexConfig config;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderHtmlFlex>(config);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderHtmlFlex&>(r).setConfig(config);
  }
};

}  // namespace velmora::html
