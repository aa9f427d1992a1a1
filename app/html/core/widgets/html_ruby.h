// Ruby text: the annotation centred above its base text.
#pragma once

#include "ui/rendering/container_render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

// Declares the ruby box and its widget. RenderRuby reads its first child as the base and its
// second, if present, as the annotation to stack above it. HtmlRuby builds that ordered child list
// from its arguments.
struct RubyParentData : ui::BoxParentData {};

class RenderRuby : public ui::ContainerRenderBox<RubyParentData> {
 public:
  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;
  // Children are tested last first, so the annotation is checked before the base.
  bool hit_test_children(ui::HitTestResult& result, ui::Offset position) override {
    return hit_test_children_in_reverse(result, position);
  }

 private:
  ui::RenderBox* base() const { return child_count() > 0 ? &child_at(0) : nullptr; }
  ui::RenderBox* annotation() const { return child_count() > 1 ? &child_at(1) : nullptr; }
  // These are the base's loosened constraints, with the maximum height reduced by the base's
  // height.
  ui::BoxConstraints annotationConstraints(const ui::BoxConstraints& c, double baseHeight) const;
};

class HtmlRuby : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    ui::WidgetPtr base;
    ui::WidgetPtr annotation;  // may be null
    ui::Key key;
  };
  explicit HtmlRuby(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), children(a.base, a.annotation)) {}
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderRuby>();
  }

 private:
  // Null entries are dropped, so a null base with a set annotation leaves the annotation as the
  // only child, and it is laid out as the base.
  static std::vector<ui::WidgetPtr> children(ui::WidgetPtr base, ui::WidgetPtr annotation) {
    std::vector<ui::WidgetPtr> out;
    if (base) out.push_back(std::move(base));
    if (annotation) out.push_back(std::move(annotation));
    return out;
  }
};

}  // namespace velmora::html
