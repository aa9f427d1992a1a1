// Scrolling boxes. RenderScrollViewport shows one child, unbounded along the axis, moved by
// the scroll offset. RenderLazyList shows items of one fixed extent along the axis and asks
// for just the items that are visible during layout (the element builds them then).
// Both clip to their size and tell the offset's owner the scrollable extent after layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ui/painting/text_direction.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

// Where the offset comes from and where the metrics go.
struct ViewportOffset {
  std::function<double()> offset;
  std::function<void(double max_extent, double viewport)> apply;
};

class RenderScrollViewport : public RenderProxyBox {
 public:
  RenderScrollViewport(Axis axis, ViewportOffset off) : axis_(axis), off_(std::move(off)) {}
  void set_axis(Axis a);
  void set_offset_source(ViewportOffset off) { off_ = std::move(off); }
  // Lays the child out within the view's extent along the axis, widened to the child's
  // minimum intrinsic extent when that is larger (see ScrollView::Args::fit_child).
  void set_fit_child(bool fit);
  void paint(PaintingContext& context, Offset offset) override;
  void apply_paint_transform(const RenderBox& child, Matrix& m) const override;

 protected:
  void perform_layout() override;
  bool hit_test_children(HitTestResult& result, Offset position) override;
  Size compute_dry_layout(const BoxConstraints& c) override { return c.biggest(); }

 private:
  Offset scroll() const;
  Axis axis_;
  ViewportOffset off_;
  bool fit_child_ = false;
};

class RenderLazyList : public RenderBox {
 public:
  RenderLazyList(Axis axis, double item_extent, ViewportOffset off)
      : axis_(axis), extent_(item_extent), off_(std::move(off)) {}
  ~RenderLazyList() override;
  void set_config(Axis axis, double item_extent, int count, bool shrink_wrap);
  void set_offset_source(ViewportOffset off) { off_ = std::move(off); }
  // Called during layout with the visible index range [first, last); the callback makes the
  // children of exactly that range exist (set_item / remove_item).
  std::function<void(int first, int last)> build_range;
  void set_item(int index, std::unique_ptr<RenderBox> child);
  std::unique_ptr<RenderBox> take_item(int index);
  int item_count() const { return count_; }
  const std::map<int, std::unique_ptr<RenderBox>>& items() const { return items_; }

  void visit_children(const std::function<void(RenderBox&)>& fn) const override;
  void paint(PaintingContext& context, Offset offset) override;
  void apply_paint_transform(const RenderBox& child, Matrix& m) const override;
  std::unique_ptr<RenderBox> remove_child(RenderBox* child) override;

 protected:
  void perform_layout() override;
  bool hit_test_children(HitTestResult& result, Offset position) override;
  Size compute_dry_layout(const BoxConstraints& c) override;

 private:
  Offset item_position(int index) const;
  Axis axis_;
  double extent_;
  int count_ = 0;
  bool shrink_wrap_ = false;
  ViewportOffset off_;
  std::map<int, std::unique_ptr<RenderBox>> items_;
};

}  // namespace velmora::ui

namespace velmora::ui {

// Paints a scroll bar thumb over its child from the scroll metrics (offset, max extent,
// viewport). `painter` may replace the default rounded thumb.
class RenderScrollbar : public RenderProxyBox {
 public:
  struct Metrics {
    double offset = 0, max_extent = 0, viewport = 0;
  };
  Axis axis = Axis::kVertical;
  std::function<Metrics()> metrics;
  double thickness = 6;
  std::uint32_t color = 0x66000000;
  std::function<void(PaintingContext&, const Rect& thumb)> painter;
  // The thumb's rectangle in this box's coordinates; empty when nothing scrolls.
  Rect thumb_rect() const;
  void paint(PaintingContext& context, Offset offset) override;
};

}  // namespace velmora::ui
