// A list item: its content, with the marker placed 5 pixels outside the content's start edge
// and its baseline on the content's first baseline.
#pragma once

#include "ui/rendering/container_render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

struct ListItemData : ui::BoxParentData {};

class RenderListItem : public ui::ContainerRenderBox<ListItemData> {
 public:
  explicit RenderListItem(ui::TextDirection direction) : direction_(direction) {}
  void setTextDirection(ui::TextDirection d);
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
  ui::RenderBox* content() const { return child_count() > 0 ? &child_at(0) : nullptr; }
  ui::RenderBox* marker() const { return child_count() > 1 ? &child_at(1) : nullptr; }
  ui::TextDirection direction_;
};

class HtmlListItem : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    ui::WidgetPtr child;   // the content
    ui::WidgetPtr marker;  // may be null
    ui::TextDirection textDirection = ui::TextDirection::kLtr;
    ui::Key key;
  };
  explicit HtmlListItem(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), children(a.child, a.marker)),
        textDirection(a.textDirection) {}
  ui::TextDirection textDirection;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderListItem>(textDirection);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderListItem&>(r).setTextDirection(textDirection);
  }

 private:
  static std::vector<ui::WidgetPtr> children(ui::WidgetPtr child, ui::WidgetPtr marker) {
    // Without content the item is empty: a marker alone is not shown.
    if (!child) return {};
    std::vector<ui::WidgetPtr> out{std::move(child)};
    if (marker) out.push_back(std::move(marker));
    return out;
  }
};

}  // namespace velmora::html
