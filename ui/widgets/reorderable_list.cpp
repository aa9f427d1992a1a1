/*
 * Wraps each item in a marker whose render box records its index, so item_rects can find every
 * item's global rectangle by walking the render tree. Drag handles look up this state and call
 * start, update, end or cancel; update and end do nothing unless start began a drag. start puts a
 * lifted copy into an overlay entry, and the next build shows the original at opacity 0 so its
 * place stays. end works out the target index from the items' middles, removes the overlay and
 * reports the move through on_reorder.
 */
#include "ui/widgets/reorderable_list.h"

#include <algorithm>

#include "ui/foundation/ui_error.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {

// Carries only the item's index, read by the walk in item_rects.
class RenderReorderableItem : public RenderProxyBox {
 public:
  int index = 0;
};

// Takes the item's own key, so the list's children are matched by the keys the builder gave and
// not only by position.
class ItemMarker : public SingleChildRenderObjectWidget {
 public:
  ItemMarker(int index, WidgetPtr child, Key key)
      : SingleChildRenderObjectWidget(std::move(key), std::move(child)), index(index) {}
  int index;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    auto r = std::make_unique<RenderReorderableItem>();
    r->index = index;
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderReorderableItem&>(r).index = index;
  }
};

// Hit testing never reaches the children, so the lifted copy in the overlay takes no pointer
// events away from the list below it.
class RenderNoHit : public RenderProxyBox {
 protected:
  bool hit_test_children(HitTestResult&, Offset) override { return false; }
};
class NoHit : public SingleChildRenderObjectWidget {
 public:
  explicit NoHit(WidgetPtr child) : SingleChildRenderObjectWidget({}, std::move(child)) {}
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderNoHit>();
  }
};

}  // namespace

class ReorderableListState : public State<ReorderableList> {
 public:
  // Ignored while a drag runs or for an index outside the item rectangles (their count is
  // item_count). grab_ keeps the pointer at the same spot on the copy: a press at (30, 130) on an
  // item whose top-left is (0, 100) gives grab_ (30, 30).
  void start(int index, Offset at) {
    if (dragging_ >= 0) return;
    auto rects = item_rects();
    if (index < 0 || index >= int(rects.size())) return;
    grab_ = at - rects[index].top_left();
    size_ = rects[index].size();
    position_ = at;
    set_state([&] { dragging_ = index; });
    // The overlay builder holds this raw pointer and reads dragging_ and position_ at each
    // rebuild; end, cancel and dispose remove the entry.
    ReorderableListState* self = this;
    entry_ = std::make_shared<OverlayEntry>([self](BuildContext& c) {
      const auto& a = self->widget().args;
      WidgetPtr item = a.item_builder(c, self->dragging_);
      if (a.proxy_decorator) item = a.proxy_decorator(item, self->dragging_);
      Offset p = self->position_ - self->grab_;
      // The copy sits at pointer minus grab_ and keeps the original item's size.
      return make<Stack>({.children = {make<Positioned>({.left = p.dx,
                                                         .top = p.dy,
                                                         .width = self->size_.width,
                                                         .height = self->size_.height,
                                                         .child = std::make_shared<NoHit>(item)})},
                          .fit = StackFit::kExpand});
    });
    Overlay::of(context()).insert(entry_);
  }
  // Only the overlay entry is rebuilt as the pointer moves; the list itself is not.
  void update(Offset at) {
    if (dragging_ < 0) return;
    position_ = at;
    if (entry_) entry_->mark_needs_build();
  }
  // The rectangles are measured while the dragged item still holds its place. Items 50 high have
  // middles at 25, 75, 125 and 175; dragging item 0 so its centre is at 140 passes three middles,
  // so to is 3 and on_reorder(0, 3) is called.
  void end() {
    if (dragging_ < 0) return;
    int from = dragging_;
    // The new index: places (of the list before removal) whose middle lies before the centre
    // of the lifted item.
    auto rects = item_rects();
    Offset centre = position_ - grab_ + Offset{size_.width / 2, size_.height / 2};
    bool h = widget().args.axis == Axis::kHorizontal;
    int to = 0;
    for (const Rect& r : rects) {
      double mid = h ? r.center().dx : r.center().dy;
      if ((h ? centre.dx : centre.dy) > mid) ++to;
    }
    if (entry_) entry_->remove();
    entry_.reset();
    set_state([&] { dragging_ = -1; });
    // A target of from or from + 1 both leave the item where it was (just before or just after
    // itself), so nothing is reported. Centre at 60 gives to 1 for from 0.
    if (to != from && to != from + 1 && widget().args.on_reorder)
      widget().args.on_reorder(from, to);
  }
  // May run when no drag is under way; set_state only runs while a drag is marked and the state is
  // still mounted.
  void cancel() {
    if (entry_) entry_->remove();
    entry_.reset();
    if (dragging_ >= 0 && mounted()) set_state([&] { dragging_ = -1; });
  }
  // Takes the overlay down so its builder, which points at this state, is not run after the state
  // is gone.
  void dispose() override {
    if (entry_) entry_->remove();
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    std::vector<WidgetPtr> children;
    children.reserve(std::size_t(std::max(a.item_count, 0)));
    // An item the builder gave as before keeps its wrapped widget, so a long list that grows
    // at its end updates only its new items.
    if (a.default_handles != wrapped_handles_ || a.long_press != wrapped_long_press_) {
      wrapped_.clear();
      wrapped_handles_ = a.default_handles;
      wrapped_long_press_ = a.long_press;
    }
    // Shrinking the count drops the surplus wrappers; growing it adds empty ones that are filled
    // below.
    wrapped_.resize(std::size_t(std::max(a.item_count, 0)));
    for (int i = 0; i < a.item_count; ++i) {
      WidgetPtr item = a.item_builder(context, i);
      Wrapped& w = wrapped_[std::size_t(i)];
      const bool hidden = i == dragging_;
      // The builder's result is compared by pointer: a new widget object, or a change of the
      // hidden flag, rewraps the item. Starting a drag on item 2 rewraps item 2 only.
      if (!w.widget || w.item != item || w.hidden != hidden) {
        Key key = item ? item->key : Key{};
        w.item = item;
        w.hidden = hidden;
        // The dragged item keeps its place, unseen. Every item has the layer, so lifting one
        // leaves its subtree (and a handle of its own inside it, with the drag) in place.
        item = make<Opacity>({hidden ? 0.0 : 1.0, item});
        // Each default handle gets its own index and the list's long_press setting.
        if (a.default_handles) item = make<ReorderableDragHandle>({i, item, a.long_press});
        w.widget = std::make_shared<ItemMarker>(i, item, key);
      }
      children.push_back(w.widget);
    }
    Flex::Args f{.children = std::move(children),
                 .main_axis_size = MainAxisSize::kMin,
                 .cross_axis_alignment = CrossAxisAlignment::kStart};
    return a.axis == Axis::kHorizontal ? row(std::move(f)) : column(std::move(f));
  }

 private:
  // One rectangle per item_count; an item whose marker is not found keeps a default Rect. The walk
  // stops at the first marker on a branch, so markers nested inside an item are not read.
  std::vector<Rect> item_rects() {
    std::vector<Rect> out(std::size_t(widget().args.item_count));
    RenderBox* top = context().find_render_object();
    if (!top) return out;
    std::function<void(RenderBox&)> walk = [&](RenderBox& b) {
      if (auto* m = dynamic_cast<RenderReorderableItem*>(&b)) {
        if (m->index >= 0 && m->index < int(out.size()))
          out[std::size_t(m->index)] = Rect::from_offset_size(m->local_to_global({}), m->size());
        return;
      }
      b.visit_children(walk);
    };
    walk(*top);
    return out;
  }

  // The builder's widget, the hidden flag it was wrapped with and the resulting wrapper, compared
  // on each build.
  struct Wrapped {
    WidgetPtr item;  // as the builder gave it
    bool hidden = false;
    WidgetPtr widget;
  };
  std::vector<Wrapped> wrapped_;  // by index
  bool wrapped_handles_ = true;
  bool wrapped_long_press_ = true;
  // -1 while no item is dragged, otherwise the dragged item's index.
  int dragging_ = -1;
  Offset grab_, position_;
  Size size_;
  OverlayEntryPtr entry_;
};

std::unique_ptr<StateBase> ReorderableList::create_state() const {
  return std::make_unique<ReorderableListState>();
}

// The gesture lambdas hold a raw pointer to the list state found here.
WidgetPtr ReorderableDragHandle::build(BuildContext& context) const {
  auto* list = context.find_ancestor_state_of_type<ReorderableListState>();
  // The lifted copy of an item is shown in the overlay, outside its list: there its handle is
  // only the child.
  if (!list) return args.child;
  int index = args.index;
  // Opaque, so the whole area of the handle takes the press, also where its child paints nothing.
  GestureDetector::Args g{.child = args.child,
                          .behavior = RenderPointerListener::Behavior::kOpaque};
  if (args.long_press) {
    g.on_long_press_start = [list, index](const LongPressDetails& d) {
      list->start(index, d.global_position);
    };
    g.on_long_press_move_update = [list](const LongPressDetails& d) {
      list->update(d.global_position);
    };
    g.on_long_press_end = [list](const LongPressDetails&) { list->end(); };
  } else {
    // With pan gestures a cancelled drag reaches cancel, which removes the overlay without calling
    // on_reorder.
    g.on_pan_start = [list, index](const DragStartDetails& d) {
      list->start(index, d.global_position);
    };
    g.on_pan_update = [list](const DragUpdateDetails& d) { list->update(d.global_position); };
    g.on_pan_end = [list](const DragEndDetails&) { list->end(); };
    g.on_drag_cancel = [list] { list->cancel(); };
  }
  return make<GestureDetector>(std::move(g));
}

}  // namespace velmora::ui
