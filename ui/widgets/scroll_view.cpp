/*
 * Picks the given or an own ScrollController and attaches to it as the client. Builds a wheel
 * Listener around a drag GestureDetector, around an optional scroll bar, around either a
 * single-child viewport or a lazy list. The viewport and the list read the offset through closures
 * over the raw controller pointer and report their metrics back to it. When the offset changes,
 * the state walks its render tree to mark the list for layout and the viewport and bar for paint.
 * The lazy list's element builds items only when its render box calls build_range.
 */
#include "ui/widgets/scroll_view.h"

#include <cstdint>
#include <map>

#include "ui/gestures/gesture_binding.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

// Without an enclosing configuration this returns one static default that lives for the whole
// program.
const ScrollBehavior& ScrollConfiguration::of(BuildContext& context) {
  static const ScrollBehavior kDefault;
  const ScrollConfiguration* c = context.depend_on_inherited<ScrollConfiguration>();
  return c ? c->behavior : kDefault;
}

// Both helpers make the same widget; item_builder alone decides whether it is a single child or a
// lazy list.
WidgetPtr single_child_scroll_view(ScrollView::Args a) {
  return make<ScrollView>(std::move(a));
}
WidgetPtr list_view_builder(ScrollView::Args a) {
  return make<ScrollView>(std::move(a));
}

namespace {

class ViewportWidget : public SingleChildRenderObjectWidget {
 public:
  ViewportWidget(Axis axis, ViewportOffset off, WidgetPtr child, bool fit_child)
      : SingleChildRenderObjectWidget({}, std::move(child)),
        axis(axis),
        off(std::move(off)),
        fit_child(fit_child) {}
  Axis axis;
  ViewportOffset off;
  bool fit_child;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    auto v = std::make_unique<RenderScrollViewport>(axis, off);
    v->set_fit_child(fit_child);
    return v;
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    auto& v = static_cast<RenderScrollViewport&>(r);
    v.set_axis(axis);
    v.set_offset_source(off);
    v.set_fit_child(fit_child);
  }
};

class LazyListWidget : public RenderObjectWidget {
 public:
  LazyListWidget(const ScrollView::Args& a, ViewportOffset off) : args(a), off(std::move(off)) {}
  ScrollView::Args args;
  ViewportOffset off;
  std::unique_ptr<Element> create_element(WidgetPtr self) const override;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    auto r = std::make_unique<RenderLazyList>(args.axis, args.item_extent, off);
    r->set_config(args.axis, args.item_extent, args.item_count, args.shrink_wrap);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    auto& l = static_cast<RenderLazyList&>(r);
    l.set_offset_source(off);
    l.set_config(args.axis, args.item_extent, args.item_count, args.shrink_wrap);
  }
};

// Slots are index + 1, so item 0 does not get a null slot; index_of undoes it (0 becomes 1 and
// back).
const void* slot_of(int index) {
  return reinterpret_cast<const void*>(std::intptr_t(index) + 1);
}
int index_of(const void* slot) {
  return int(reinterpret_cast<std::intptr_t>(slot) - 1);
}

// Builds the list's items during layout, for the range the box asks for.
class LazyListElement : public RenderObjectElement {
 public:
  using RenderObjectElement::RenderObjectElement;
  // The box calls back into this element; unmount clears the callback before the element goes.
  void mount(Element* parent, const void* slot) override {
    RenderObjectElement::mount(parent, slot);
    box().build_range = [this](int first, int last) { build_range(first, last); };
  }
  // A new widget may bring a new builder, so every visible item is rebuilt at the next
  // build_range.
  void update(WidgetPtr w) override {
    RenderObjectElement::update(std::move(w));
    stale_ = true;
    box().mark_needs_layout();
  }
  void unmount() override {
    box().build_range = nullptr;
    for (auto& [i, e] : items_) e->unmount();
    items_.clear();
    RenderObjectElement::unmount();
  }
  void visit_children(const std::function<void(Element&)>& fn) const override {
    for (const auto& [i, e] : items_) fn(*e);
  }
  void insert_render_object_child(std::unique_ptr<RenderBox> child, const void* slot) override {
    box().set_item(index_of(slot), std::move(child));
  }
  void move_render_object_child(RenderBox&, const void*) override {}
  std::unique_ptr<RenderBox> remove_render_object_child(RenderBox& child) override {
    return box().remove_child(&child);
  }

 protected:
  void perform_rebuild() override {
    stale_ = true;
    box().mark_needs_layout();
    RenderObjectElement::perform_rebuild();
  }

 private:
  RenderLazyList& box() { return static_cast<RenderLazyList&>(render_object()); }
  // first is included and last is not. Built items 0..9 with range (3, 12): items 0 to 2 are
  // removed, 10 and 11 are built, and 3 to 9 are kept unless the list is stale.
  void build_range(int first, int last) {
    const auto& a = static_cast<const LazyListWidget&>(*widget_).args;
    for (auto it = items_.begin(); it != items_.end();) {
      if (it->first < first || it->first >= last) {
        remove_child(it->second);
        it = items_.erase(it);
      } else {
        ++it;
      }
    }
    for (int i = first; i < last; ++i) {
      auto it = items_.find(i);
      if (it != items_.end() && !stale_) continue;
      WidgetPtr w = a.item_builder ? a.item_builder(*this, i) : nullptr;
      update_child(items_[i], w, slot_of(i));
      // A builder that gives null leaves no element, so the map entry made by operator[] is
      // removed again.
      if (!items_[i]) items_.erase(i);
    }
    stale_ = false;
    if (owner()) owner()->build_scope();
  }
  std::map<int, std::unique_ptr<Element>> items_;
  bool stale_ = true;
};

std::unique_ptr<Element> LazyListWidget::create_element(WidgetPtr self) const {
  return std::make_unique<LazyListElement>(std::move(self));
}

// The metrics closure reads the controller each time it is called, and every widget update asks
// for a repaint.
class ScrollbarWidget : public SingleChildRenderObjectWidget {
 public:
  ScrollbarWidget(Axis axis, ScrollController* c, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), axis(axis), controller(c) {}
  Axis axis;
  ScrollController* controller;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& c) const override {
    auto r = std::make_unique<RenderScrollbar>();
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& box) const override {
    auto& r = static_cast<RenderScrollbar&>(box);
    r.axis = axis;
    ScrollController* c = controller;
    r.metrics = [c] {
      return RenderScrollbar::Metrics{c->offset(), c->max_scroll_extent(), c->viewport_dimension()};
    };
    r.mark_needs_paint();
  }
};

class ScrollViewState : public State<ScrollView>, public ScrollClient {
 public:
  void init_state() override { attach(); }
  // Only a different controller pointer leads to a detach and reattach; an own controller made
  // earlier is kept.
  void did_update_widget(const Widget& old) override {
    if (static_cast<const ScrollView&>(old).args.controller != widget().args.controller) {
      if (controller_) controller_->detach(this);
      attach();
    }
  }
  void dispose() override {
    if (controller_) controller_->detach(this);
  }
  // The controller is going away, so it is not detached later.
  void scroll_controller_gone() override { controller_ = nullptr; }

  // The lazy list needs layout to build its new range, while the single-child viewport only needs
  // a repaint. The walk goes on past the scroll bar because the viewport is its child.
  void scroll_offset_changed() override {
    RenderBox* top = context().find_render_object();
    if (!top) return;
    std::function<void(RenderBox&)> walk = [&](RenderBox& b) {
      if (dynamic_cast<RenderLazyList*>(&b)) {
        b.mark_needs_layout();
        return;
      }
      if (dynamic_cast<RenderScrollViewport*>(&b)) {
        b.mark_needs_paint();
        return;
      }
      if (dynamic_cast<RenderScrollbar*>(&b)) b.mark_needs_paint();
      b.visit_children(walk);
    };
    walk(*top);
  }
  // Without an owner there is no scheduler, and animate_to then jumps.
  FrameScheduler* scroll_scheduler() const override {
    return context().owner() ? context().owner()->scheduler : nullptr;
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    ScrollBehavior behavior = ScrollConfiguration::of(context);
    ScrollController* c = controller_;
    ViewportOffset off{[c] { return c->offset(); },
                       [c](double max, double viewport) { c->apply_metrics(max, viewport); }};
    // With an item_builder the child and fit_child are ignored.
    WidgetPtr viewport = a.item_builder
                             ? WidgetPtr(std::make_shared<LazyListWidget>(a, off))
                             : std::make_shared<ViewportWidget>(a.axis, off, a.child, a.fit_child);
    // An explicit scrollbar setting wins over the configuration's.
    if (a.scrollbar.value_or(behavior.scrollbars))
      viewport = std::make_shared<ScrollbarWidget>(a.axis, c, viewport);
    // The content follows the finger: a drag of +10 along the axis lowers the offset by 10.
    // jump_to also stops any animation.
    auto drag = [c](const DragUpdateDetails& d) { c->jump_to(c->offset() - d.primary_delta); };
    // The whole viewport scrolls, also where no item is.
    GestureDetector::Args g{.child = viewport,
                            .drag_devices = behavior.drag_devices,
                            .behavior = RenderPointerListener::Behavior::kOpaque};
    if (a.axis == Axis::kVertical) {
      g.on_vertical_drag_update = drag;
    } else {
      g.on_horizontal_drag_update = drag;
    }
    g.drag_buttons = 0xff;
    GestureBinding* binding = context.owner() ? context.owner()->gestures : nullptr;
    Axis axis = a.axis;
    // Wheel events adjust the offset only when the view can scroll (a max extent above 0) and the
    // delta along the axis is not zero. A dy of 40 on a vertical view adds 40, clamped to the
    // extent.
    return make<Listener>({.on_event =
                               [binding, c, axis](const PointerEvent& e, Offset) {
                                 if (e.phase != PointerPhase::kScroll || !binding) return;
                                 double delta = axis == Axis::kVertical ? e.scroll_delta.dy
                                                                        : e.scroll_delta.dx;
                                 if (delta == 0 || c->max_scroll_extent() <= 0) return;
                                 binding->register_signal_handler([c, delta](const PointerEvent&) {
                                   c->jump_to(c->offset() + delta);
                                 });
                               },
                           .behavior = RenderPointerListener::Behavior::kOpaque,
                           .child = make<GestureDetector>(std::move(g))});
  }

 private:
  // An own controller is made once and reused if the widget later stops giving one.
  void attach() {
    if (widget().args.controller) {
      controller_ = widget().args.controller;
    } else {
      if (!own_) own_ = std::make_unique<ScrollController>();
      controller_ = own_.get();
    }
    controller_->attach(this);
  }
  std::unique_ptr<ScrollController> own_;
  ScrollController* controller_ = nullptr;
};

}  // namespace

std::unique_ptr<StateBase> ScrollView::create_state() const {
  return std::make_unique<ScrollViewState>();
}

}  // namespace velmora::ui
