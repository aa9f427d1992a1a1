// A list item: its content, with the marker placed 5 pixels outside the content's start edge
// and its baseline on the content's first baseline. A painted marker (a disc, circle or square)
// the item paints itself: a page's bullets then take no box, element and view of their own.
#pragma once

#include <memory>
#include <optional>
#include <typeinfo>

#include "html/core/widgets/html_list_marker.h"
#include "ui/rendering/container_render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

struct ListItemData : ui::BoxParentData {};

class RenderListItem : public ui::ContainerRenderBox<ListItemData> {
 public:
  explicit RenderListItem(ui::TextDirection direction) : direction_(direction) {}
  void setTextDirection(ui::TextDirection d);
  // The marker the item paints itself, in place of a marker child (none: no such marker).
  void setPaintedMarker(std::optional<PaintedListMarker> marker);
  PaintedListMarker* paintedMarker() { return painted_ ? &*painted_ : nullptr; }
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
  std::optional<PaintedListMarker> painted_;
  // Where the painted marker went in the last layout.
  ui::Offset paintedOffset_;
  ui::Size paintedSize_;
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
      : MultiChildRenderObjectWidget(std::move(a.key), {}), textDirection(a.textDirection) {
    // Without content the item is empty: a marker alone is not shown.
    if (!a.child) return;
    children.push_back(std::move(a.child));
    if (!a.marker) return;
    // A painted marker that nothing can find by key is painted by the item itself.
    if (typeid(*a.marker) == typeid(HtmlListMarker) && a.marker->key == ui::Key()) {
      const auto& m = static_cast<const HtmlListMarker&>(*a.marker);
      painted = Painted{m.markerType, m.metricsCache, m.sharedTextStyle()};
      return;
    }
    children.push_back(std::move(a.marker));
  }
  ui::TextDirection textDirection;
  // What a painted marker is made from.
  struct Painted {
    HtmlListMarkerType markerType;
    std::shared_ptr<ListMarkerMetricsCache> metricsCache;
    std::shared_ptr<const ui::TextStyle> textStyle;
  };
  std::optional<Painted> painted;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;

 private:
  PaintedListMarker makePainted(ui::BuildContext& context) const;
};

}  // namespace velmora::html
