/*
 * Scrolling render boxes. RenderScrollViewport lays its single child out unbounded, or fitted,
 * along the axis and sizes itself within its constraints. It then paints and hit tests the child
 * shifted by the offset it reads from off_. RenderLazyList sizes itself, asks build_range for the
 * visible index range and lays out each present item at one fixed extent. Both report the max
 * extent and the viewport length through off_.apply during layout. RenderScrollbar reads its
 * metrics afresh on each paint.
 */
#include "ui/rendering/render_viewport.h"

#include <algorithm>
#include <cmath>

#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

namespace {
double main_of(Axis a, Size s) {
  return a == Axis::kHorizontal ? s.width : s.height;
}
}  // namespace

// ---- single child -----------------------------------------------------------------------------

void RenderScrollViewport::set_axis(Axis a) {
  if (a == axis_) return;
  axis_ = a;
  mark_needs_layout();
}

void RenderScrollViewport::set_fit_child(bool fit) {
  if (fit == fit_child_) return;
  fit_child_ = fit;
  mark_needs_layout();
}

Offset RenderScrollViewport::scroll() const {
  double o = off_.offset ? off_.offset() : 0;
  return axis_ == Axis::kHorizontal ? Offset{o, 0} : Offset{0, o};
}

void RenderScrollViewport::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.smallest());
    // An empty viewport has nothing to scroll: max extent 0, and the viewport is its own main
    // length.
    if (off_.apply) off_.apply(0, main_of(axis_, size()));
    return;
  }
  const bool horizontal = axis_ == Axis::kHorizontal;
  // Keeps the parent's cross-axis constraints and frees the main axis to any length from 0 up to
  // max.
  auto along = [&](double max) {
    return horizontal ? BoxConstraints{0, max, c.min_height, c.max_height}
                      : BoxConstraints{c.min_width, c.max_width, 0, max};
  };
  const double extent = horizontal ? c.max_width : c.max_height;
  if (fit_child_ && std::isfinite(extent)) {
    child_->layout(along(extent), true);
    // Only a child that fills the view may have been squeezed below what it can be; its
    // minimum is asked for only then.
    if (main_of(axis_, child_->size()) >= extent) {
      const double least = horizontal ? child_->get_min_intrinsic_width(c.max_height)
                                      : child_->get_min_intrinsic_height(c.max_width);
      // Only a finite minimum above the view's extent triggers a second layout. With extent 300
      // and minimum 420, the child is laid out again at up to 420, so it scrolls by 120.
      if (std::isfinite(least) && least > extent) child_->layout(along(least), true);
    }
  } else {
    child_->layout(along(kInfinity), true);
  }
  set_size(c.constrain(child_->size()));
  // Max extent is how far the child overhangs the view: a child of 900 in a view of 300 gives 600.
  // A shorter child gives a negative value.
  if (off_.apply)
    off_.apply(main_of(axis_, child_->size()) - main_of(axis_, size()), main_of(axis_, size()));
}

void RenderScrollViewport::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  const Rect shown = Rect::from_offset_size(offset, size());
  context.push_clip_rect(
      offset, Rect::from_offset_size({}, size()), [this, shown](PaintingContext& ctx, Offset o) {
        // Of a long strip only what the viewport shows is painted.
        ctx.push_visible_area(
            shown, [this](PaintingContext& c, Offset at) { c.paint_child(*child_, at - scroll()); },
            o);
      });
}

void RenderScrollViewport::apply_paint_transform(const RenderBox&, Matrix& m) const {
  Offset s = scroll();
  m = m * Matrix::translation(-s.dx, -s.dy);
}

bool RenderScrollViewport::hit_test_children(HitTestResult& result, Offset position) {
  if (!child_ || !Rect::from_offset_size({}, size()).contains(position)) return false;
  // Points outside the view are rejected first, since the child may extend past the clip. Points
  // inside move forward by the scroll into child coordinates.
  return child_->hit_test(result, position + scroll());
}

// ---- lazy list --------------------------------------------------------------------------------

RenderLazyList::~RenderLazyList() {
  for (auto& [i, c] : items_) drop_child(*c);
}

void RenderLazyList::set_config(Axis axis, double item_extent, int count, bool shrink_wrap) {
  if (axis == axis_ && item_extent == extent_ && count == count_ && shrink_wrap == shrink_wrap_)
    return;
  axis_ = axis;
  extent_ = item_extent;
  count_ = count;
  shrink_wrap_ = shrink_wrap;
  mark_needs_layout();
}

void RenderLazyList::set_item(int index, std::unique_ptr<RenderBox> child) {
  // Any item already at this index is taken out here and destroyed when old leaves scope.
  auto old = take_item(index);
  adopt_child(*child);
  items_[index] = std::move(child);
}

std::unique_ptr<RenderBox> RenderLazyList::take_item(int index) {
  auto it = items_.find(index);
  if (it == items_.end()) return nullptr;
  auto c = std::move(it->second);
  items_.erase(it);
  drop_child(*c);
  return c;
}

std::unique_ptr<RenderBox> RenderLazyList::remove_child(RenderBox* child) {
  for (auto& [i, c] : items_)
    if (c.get() == child) return take_item(i);
  return nullptr;
}

void RenderLazyList::visit_children(const std::function<void(RenderBox&)>& fn) const {
  for (const auto& [i, c] : items_) fn(*c);
}

Size RenderLazyList::compute_dry_layout(const BoxConstraints& c) {
  double content = extent_ * count_;
  // Without shrink wrap the list fills the biggest allowed size. With it, the main axis is the
  // content length, extent times count, within the constraints.
  if (!shrink_wrap_) return c.biggest();
  return axis_ == Axis::kHorizontal ? c.constrain({content, c.max_height})
                                    : c.constrain({c.max_width, content});
}

Offset RenderLazyList::item_position(int index) const {
  double o = (off_.offset ? off_.offset() : 0);
  double p = index * extent_ - o;
  return axis_ == Axis::kHorizontal ? Offset{p, 0} : Offset{0, p};
}

void RenderLazyList::perform_layout() {
  const BoxConstraints& c = constraints();
  set_size(compute_dry_layout(c));
  double viewport = main_of(axis_, size());
  double content = extent_ * count_;
  if (off_.apply) off_.apply(content - viewport, viewport);
  double o = off_.offset ? off_.offset() : 0;
  int first = 0, last = 0;
  if (extent_ > 0 && count_ > 0) {
    // The visible range [first, last) is clamped to the count: extent 50, offset 120 and viewport
    // 300 give floor(2.4) = 2 and ceil(8.4) = 9.
    first = std::clamp(int(std::floor(o / extent_)), 0, count_);
    last = std::clamp(int(std::ceil((o + viewport) / extent_)), first, count_);
  }
  if (build_range) build_range(first, last);
  BoxConstraints item = axis_ == Axis::kHorizontal
                            ? BoxConstraints{extent_, extent_, size().height, size().height}
                            : BoxConstraints{size().width, size().width, extent_, extent_};
  // Each item is forced to the list's cross size and to the fixed extent along the axis.
  for (auto& [i, child] : items_) child->layout(item);
}

void RenderLazyList::paint(PaintingContext& context, Offset offset) {
  context.push_clip_rect(offset, Rect::from_offset_size({}, size()),
                         [this](PaintingContext& ctx, Offset o) {
                           for (auto& [i, child] : items_)
                             ctx.paint_child(*child, o + item_position(i));
                         });
}

void RenderLazyList::apply_paint_transform(const RenderBox& child, Matrix& m) const {
  for (const auto& [i, c] : items_) {
    if (c.get() == &child) {
      Offset p = item_position(i);
      m = m * Matrix::translation(p.dx, p.dy);
      return;
    }
  }
}

bool RenderLazyList::hit_test_children(HitTestResult& result, Offset position) {
  if (!Rect::from_offset_size({}, size()).contains(position)) return false;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->second->hit_test(result, position - item_position(it->first))) return true;
  }
  return false;
}

}  // namespace velmora::ui

#include "ui/painting/canvas.h"

namespace velmora::ui {

Rect RenderScrollbar::thumb_rect() const {
  if (!metrics) return {};
  Metrics m = metrics();
  if (m.max_extent <= 0 || m.viewport <= 0) return {};
  double track = axis == Axis::kHorizontal ? size().width : size().height;
  double content = m.max_extent + m.viewport;
  // The thumb length follows the visible share of the content but stays at least 18 unless the
  // track is shorter. Track 100, viewport 50 and max extent 150 give max(25, 18) = 25, and offset
  // 75 puts the thumb at 75 × 0.5 = 37.5.
  double len = std::max(track * m.viewport / content, std::min(track, 18.0));
  double pos = (track - len) * std::clamp(m.offset / m.max_extent, 0.0, 1.0);
  return axis == Axis::kHorizontal ? Rect::from_ltwh(pos, size().height - thickness, len, thickness)
                                   : Rect::from_ltwh(size().width - thickness, pos, thickness, len);
}

void RenderScrollbar::paint(PaintingContext& context, Offset offset) {
  RenderProxyBox::paint(context, offset);
  Rect r = thumb_rect();
  if (r.width() <= 0 || r.height() <= 0) return;
  r = r.shift(offset);
  if (painter) {
    painter(context, r);
    return;
  }
  Paint p;
  p.color = Color(color);
  double rad = thickness / 2;
  context.canvas().draw_rrect(RRect{r, {rad, rad}, {rad, rad}, {rad, rad}, {rad, rad}}, p);
}

}  // namespace velmora::ui
