/*
 * Implements drag and drop on top of the render tree's hit testing. A DraggableState follows one
 * of three gesture modes, shows its feedback in an overlay entry that moves with the pointer, and
 * on each move hit-tests the pipeline root to find a DragTargetState. The target is reached
 * through the pointer that DragTargetMarker puts on its RenderDragTargetBox. Targets keep per-drag
 * lists of accepted and rejected data and rebuild from them. A shared alive flag lets the
 * draggable tell whether the target it last entered has been disposed, so enter/leave/accept calls
 * land only on live targets.
 */
#include "ui/widgets/drag_and_drop.h"

#include <algorithm>
#include <cmath>

#include "ui/rendering/hit_test.h"
#include "ui/rendering/pipeline_owner.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {

namespace {

class DragTargetState;

// Marks a target's area for the drag's hit test.
class RenderDragTargetBox : public RenderProxyBox {
 public:
  // Back pointer to the owning target state; target_at returns it when this box is on the hit
  // path.
  DragTargetState* target = nullptr;

 protected:
  // Claims a hit anywhere inside its bounds, so the whole target area counts even where its child
  // would not be hit.
  bool hit_test_self(Offset) override { return true; }
};

class DragTargetMarker : public SingleChildRenderObjectWidget {
 public:
  DragTargetMarker(DragTargetState* t, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), target(t) {}
  DragTargetState* target;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    auto r = std::make_unique<RenderDragTargetBox>();
    r->target = target;
    return r;
  }
  // Rebuilds reuse the render object, so the back pointer is refreshed here rather than only at
  // creation.
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderDragTargetBox&>(r).target = target;
  }
};

// Never hit: the feedback must not hide the targets below it.
class RenderIgnorePointer : public RenderProxyBox {
 protected:
  // Children are never hit-tested, so target_at's hit test passes through the feedback to whatever
  // lies beneath the pointer.
  bool hit_test_children(HitTestResult&, Offset) override { return false; }
};
class IgnorePointer : public SingleChildRenderObjectWidget {
 public:
  explicit IgnorePointer(WidgetPtr child) : SingleChildRenderObjectWidget({}, std::move(child)) {}
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderIgnorePointer>();
  }
};

// State of a DragTarget: tracks which drags hover over it, keyed by the draggable's address, and
// rebuilds its builder from their data.
class DragTargetState : public State<DragTarget> {
 public:
  // Returns whether it will accept.
  bool enter(const std::any& data, const void* drag) {
    // A null on_will_accept accepts every payload.
    bool ok = !widget().args.on_will_accept || widget().args.on_will_accept(data);
    // Keyed by the drag's address so leave can later find this entry; set_state makes the builder
    // see the new candidate or rejection.
    set_state([&] { (ok ? candidates_ : rejected_).push_back({drag, data}); });
    return ok;
  }
  // Removes the drag's entry from whichever list holds it (the inner break stops at the first
  // match in each list). on_leave fires only when notify is set and the drag had been accepted as
  // a candidate, so a rejected drag leaving is silent.
  void leave(const void* drag, bool notify) {
    std::any data;
    bool was_candidate = false;
    set_state([&] {
      for (auto* list : {&candidates_, &rejected_}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
          if (it->first == drag) {
            was_candidate = list == &candidates_;
            data = it->second;
            list->erase(it);
            break;
          }
        }
      }
    });
    if (notify && was_candidate && widget().args.on_leave) widget().args.on_leave(data);
  }
  void accept(const std::any& data, const void* drag) {
    // Drops the drag's entry without on_leave, since the drop replaces the leave notification.
    leave(drag, false);
    if (widget().args.on_accept) widget().args.on_accept(data);
  }
  WidgetPtr build(BuildContext& context) override {
    std::vector<std::any> c, r;
    for (auto& p : candidates_) c.push_back(p.second);
    for (auto& p : rejected_) r.push_back(p.second);
    // Without a builder the marker gets a null child but still marks the target area.
    WidgetPtr child = widget().args.builder ? widget().args.builder(context, c, r) : nullptr;
    return std::make_shared<DragTargetMarker>(this, child);
  }
  void dispose() override { *alive = false; }
  // Shared with any draggable hovering here, which checks it before calling into this state
  // through its raw pointer.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

 private:
  std::vector<std::pair<const void*, std::any>> candidates_, rejected_;
};

class DraggableState : public State<Draggable> {
 public:
  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    // child_when_dragging replaces the child only while a drag is live and only when it was given.
    WidgetPtr shown = dragging_ && a.child_when_dragging ? *a.child_when_dragging : a.child;
    GestureDetector::Args g{.child = shown, .behavior = RenderPointerListener::Behavior::kOpaque};
    if (a.after_long_press) {
      g.on_long_press_start = [this](const LongPressDetails& d) { start(d.global_position); };
      g.on_long_press_move_update = [this](const LongPressDetails& d) {
        update(d.global_position);
      };
      g.on_long_press_end = [this](const LongPressDetails&) { end(); };
      g.long_press_buttons = a.buttons;
    } else if (a.vertical_start) {
      // The vertical recogniser also wins when it is the last one left in the arena, after a
      // sideways movement: the drag lifts only when the pointer has gone more up or down than
      // sideways from where it was pressed, and then follows it freely.
      g.on_vertical_drag_start = [this](const DragStartDetails& d) {
        // Remembers the press point: the drag, if it starts, starts there rather than at the point
        // where the direction became clear.
        origin_ = d.global_position;
        deciding_ = true;
      };
      g.on_vertical_drag_update = [this](const DragUpdateDetails& d) {
        if (deciding_) {
          const Offset moved = d.global_position - origin_;
          // Example: press at (100,100), first update at (103,101): |dy| 1 is not above |dx| 3, so
          // this press never drags. An update at (100,104) starts the drag at (100,100). An update
          // with no movement at all keeps deciding.
          if (std::abs(moved.dy) <= std::abs(moved.dx)) {
            if (std::abs(moved.dx) > 0) deciding_ = false;  // sideways: no drag this time
            return;
          }
          deciding_ = false;
          start(origin_);
        }
        if (dragging_) update(d.global_position);
      };
      g.on_vertical_drag_end = [this](const DragEndDetails&) {
        deciding_ = false;
        if (dragging_) end();
      };
      g.on_drag_cancel = [this] {
        deciding_ = false;
        cancel();
      };
      g.drag_buttons = a.buttons;
    } else {
      g.on_pan_start = [this](const DragStartDetails& d) { start(d.global_position); };
      g.on_pan_update = [this](const DragUpdateDetails& d) { update(d.global_position); };
      g.on_pan_end = [this](const DragEndDetails&) { end(); };
      g.on_drag_cancel = [this] { cancel(); };
      g.drag_buttons = a.buttons;
    }
    return make<GestureDetector>(std::move(g));
  }
  void dispose() override { cancel(); }

 private:
  // Sets dragging, inserts the overlay entry, reports the start, then runs update at once so a
  // target already under the pointer is entered.
  void start(Offset at) {
    position_ = at;
    set_state([&] { dragging_ = true; });
    OverlayState& overlay = Overlay::of(context());
    DraggableState* self = this;
    // The entry's builder reads position_ on every rebuild, so update only needs to mark the entry
    // dirty to move the feedback.
    entry_ = std::make_shared<OverlayEntry>([self](BuildContext&) {
      Offset p = self->position_ + self->widget().args.feedback_offset;
      return make<Stack>({.children = {make<Positioned>({.left = p.dx,
                                                         .top = p.dy,
                                                         .child = std::make_shared<IgnorePointer>(
                                                             self->widget().args.feedback)})},
                          .fit = StackFit::kExpand});
    });
    overlay.insert(entry_);
    if (widget().args.on_drag_started) widget().args.on_drag_started();
    update(at);
  }
  // enter/leave run only when the target under the pointer changes; over_accepts_ caches what
  // enter returned for the drop in end.
  void update(Offset at) {
    position_ = at;
    if (entry_) entry_->mark_needs_build();
    DragTargetState* now = target_at(at);
    if (now != over_) {
      // over_alive_ guards against a target disposed since it was entered; a dead target is simply
      // forgotten.
      if (over_ && *over_alive_) over_->leave(this, true);
      over_ = now;
      over_alive_ = now ? now->alive : nullptr;
      over_accepts_ = now && now->enter(widget().args.data, this);
    }
  }
  void end() {
    bool accepted = false;
    // A drop over a target that rejected, or outside any target, reports accepted as false.
    if (over_ && *over_alive_) {
      if (over_accepts_) {
        over_->accept(widget().args.data, this);
        accepted = true;
      } else {
        over_->leave(this, true);
      }
    }
    finish(accepted);
  }
  void cancel() {
    // Also runs from dispose, when no target may ever have been entered, hence the extra null
    // check on over_alive_.
    if (over_ && over_alive_ && *over_alive_) over_->leave(this, true);
    if (dragging_) finish(false);
  }
  // Clears the target and the overlay entry every time; the state change and on_drag_end happen
  // only once per drag because dragging_ is checked.
  void finish(bool accepted) {
    over_ = nullptr;
    over_alive_ = nullptr;
    if (entry_) entry_->remove();
    entry_.reset();
    if (!dragging_) return;
    // From dispose the state is no longer mounted, so only the flag set is skipped while
    // on_drag_end still runs.
    if (mounted()) set_state([&] { dragging_ = false; });
    if (widget().args.on_drag_end) widget().args.on_drag_end(accepted);
  }
  DragTargetState* target_at(Offset at) {
    // Before the first layout (no owner, root or root size) there is nothing to hit-test, so no
    // target.
    PipelineOwner* p = context().owner() ? context().owner()->pipeline : nullptr;
    if (!p || !p->root() || !p->root()->has_size()) return nullptr;
    HitTestResult r;
    p->root()->hit_test(r, at);
    // The first drag target box found in hit-path order wins when targets are nested.
    for (const HitTestEntry& e : r.path()) {
      if (auto* t = dynamic_cast<RenderDragTargetBox*>(e.target)) return t->target;
    }
    return nullptr;
  }

  bool dragging_ = false;
  // Set only in vertical-start mode, between the drag recogniser's start and the first update that
  // settles the direction.
  bool deciding_ = false;  // a vertical-start drag whose first movement is not known yet
  Offset origin_;
  Offset position_;
  OverlayEntryPtr entry_;
  DragTargetState* over_ = nullptr;
  std::shared_ptr<bool> over_alive_;
  bool over_accepts_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Draggable::create_state() const {
  return std::make_unique<DraggableState>();
}
std::unique_ptr<StateBase> DragTarget::create_state() const {
  return std::make_unique<DragTargetState>();
}

}  // namespace velmora::ui
