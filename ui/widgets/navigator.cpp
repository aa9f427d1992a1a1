/*
 * Implements an overlay that keeps an ordered list of entries and builds the visible ones as a
 * stack, a navigator that is an overlay whose entries belong to routes, and the page and dialog
 * routes. Each entry's widget state registers itself on its entry, so mark_needs_build rebuilds
 * just that entry, and entries are keyed by an id given at insertion. Push creates a route's
 * entries, inserts them on top, records the route and then calls did_push. Pop removes the top
 * route's entries, detaches it and only then completes its result. Changes in can_pop are reported
 * by comparing the value before and after.
 */
#include "ui/widgets/navigator.h"

#include <algorithm>

#include "ui/foundation/ui_error.h"
#include "ui/painting/platform_table.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

// ---- overlay ----------------------------------------------------------------------------------

class OverlayEntryWidget : public StatefulWidget {
 public:
  OverlayEntryWidget(OverlayEntryPtr e, Key k)
      : StatefulWidget(std::move(k)), entry(std::move(e)) {}
  // Shared with the overlay's list; the state reads its builder and registers itself on it.
  OverlayEntryPtr entry;
  std::unique_ptr<StateBase> create_state() const override;
};

class OverlayEntryState : public State<OverlayEntryWidget> {
 public:
  // Registers this state so OverlayEntry::mark_needs_build can call set_state on it.
  void init_state() override { widget().entry->state_ = this; }
  // The overlay makes a new OverlayEntryWidget on every build, so the registration is renewed
  // whenever the widget is replaced.
  void did_update_widget(const Widget&) override { widget().entry->state_ = this; }
  void dispose() override {
    // Clears the pointer only while it still names this state, so a state that registered later
    // keeps it.
    if (widget().entry->state_ == this) widget().entry->state_ = nullptr;
  }
  WidgetPtr build(BuildContext& context) override {
    const auto& e = widget().entry;
    // An entry without a builder builds nothing.
    return e->builder ? e->builder(context) : nullptr;
  }
};

std::unique_ptr<StateBase> OverlayEntryWidget::create_state() const {
  return std::make_unique<OverlayEntryState>();
}

void OverlayEntry::remove() {
  // Does nothing when the entry is not in an overlay, including after the overlay was disposed,
  // which clears overlay_.
  if (overlay_) overlay_->remove(this);
}

void OverlayEntry::mark_needs_build() {
  // Does nothing before the entry's widget has a state or after that state was disposed.
  if (state_) state_->set_state();
}

std::unique_ptr<StateBase> Overlay::create_state() const {
  return std::make_unique<OverlayState>();
}

OverlayState& Overlay::of(BuildContext& context) {
  // When the context is the overlay's own element, its state is returned directly without the
  // ancestor search.
  if (auto* se = dynamic_cast<StatefulElement*>(&context)) {
    if (auto* s = dynamic_cast<OverlayState*>(&se->state())) return *s;
  }
  auto* s = context.find_ancestor_state_of_type<OverlayState>();
  if (!s) {
    throw UiError(
        "No Overlay ancestor could be found starting from the context that was passed to "
        "Overlay.of()");
  }
  return *s;
}

void OverlayState::init_state() {
  // Each initial entry goes on top in turn, so the last one in the list ends up topmost.
  for (auto& e : widget().args.initial_entries) insert(e);
}

void OverlayState::dispose() {
  // Detaches the entries so that remove() and mounted() on them no longer reach this state.
  for (auto& e : entries_) e->overlay_ = nullptr;
}

void OverlayState::insert(OverlayEntryPtr entry, const OverlayEntry* above) {
  entry->overlay_ = this;
  // Ids rise from 1 and are used as widget keys in build, so an entry keeps its element when
  // others are inserted or removed around it.
  entry->id_ = next_id_++;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [above](const OverlayEntryPtr& e) { return e.get() == above; });
  // A null or unknown `above` appends on top; otherwise the entry goes right after it, e.g.
  // [A,B,C] with above = A gives [A,X,B,C].
  entries_.insert(it == entries_.end() ? entries_.end() : it + 1, std::move(entry));
  // Rebuilds only while mounted; otherwise the new entry appears on the next build.
  if (mounted()) set_state();
}

void OverlayState::remove(OverlayEntry* entry) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [entry](const OverlayEntryPtr& e) { return e.get() == entry; });
  // Removing an entry that is not in this overlay, or removing it twice, does nothing.
  if (it == entries_.end()) return;
  (*it)->overlay_ = nullptr;
  entries_.erase(it);
  if (mounted()) set_state();
}

WidgetPtr OverlayState::build(BuildContext&) {
  // Entries under the topmost opaque one are not shown.
  std::size_t first = 0;
  // Scans from the top down; counting with `i-- > 0` stops at index 0 without unsigned underflow.
  // For [A opaque, B, C opaque, D], first is 2, so only C and D are built; with no opaque entry,
  // all are built.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i]->opaque) {
      first = i;
      break;
    }
  }
  std::vector<WidgetPtr> children;
  for (std::size_t i = first; i < entries_.size(); ++i) {
    children.push_back(
        std::make_shared<OverlayEntryWidget>(entries_[i], Key::value(entries_[i]->id_)));
  }
  return make<Stack>({.children = std::move(children), .fit = StackFit::kExpand});
}

// ---- routes -----------------------------------------------------------------------------------

void RouteResult::then(std::function<void(const std::any&)> fn) {
  // A callback added after completion runs at once with the stored value.
  if (done_) {
    fn(value_);
    return;
  }
  then_.push_back(std::move(fn));
}

void RouteResult::complete(std::any v) {
  // Only the first completion counts; later values are dropped.
  if (done_) return;
  done_ = true;
  value_ = std::move(v);
  // Moves the callbacks out before running them, so a then() called from inside a callback sees
  // done_ and runs immediately instead of being queued.
  auto fns = std::move(then_);
  for (auto& f : fns) f(value_);
}

std::vector<OverlayEntryPtr> PageRoute::create_entries() {
  // A single opaque entry, so the overlay does not build the entries below the page.
  return {std::make_shared<OverlayEntry>(builder_, true)};
}

DialogRoute::DialogRoute(Args a)
    : args_(std::move(a)), scope_(std::make_shared<FocusScopeNode>("dialog")) {}

DialogRoute::~DialogRoute() = default;

void DialogRoute::did_push() {
  // The dialog takes the keyboard once its content is built.
  FrameScheduler* s = navigator_ && navigator_->context().owner()
                          ? navigator_->context().owner()->scheduler
                          : nullptr;
  // Without a navigator, owner or scheduler, focus is never requested.
  if (!s) return;
  // The callback holds only a weak pointer and checks attached(), so it does nothing once the
  // scope is gone or has left the focus tree.
  std::weak_ptr<FocusScopeNode> weak = scope_;
  s->add_post_frame_callback([weak] {
    auto scope = weak.lock();
    if (scope && scope->attached()) scope->request_focus();
  });
}

std::vector<OverlayEntryPtr> DialogRoute::create_entries() {
  FocusScopeNode* scope = scope_.get();
  Args a = args_;
  // The builders capture a copy of the args and the raw route pointer; navigator() is checked
  // before each pop, and pop clears it when the route leaves the navigator.
  DialogRoute* self = this;
  auto barrier = std::make_shared<OverlayEntry>([a, self](BuildContext&) {
    WidgetPtr fill = make<Container>({.color = a.barrier_color});
    // A non-dismissible barrier is only the coloured fill, with no tap handler.
    if (!a.barrier_dismissible) return fill;
    return make<GestureDetector>({.child = fill,
                                  .on_tap =
                                      [self] {
                                        // pop() removes whichever route is currently on top.
                                        if (self->navigator()) self->navigator()->pop();
                                      },
                                  .behavior = RenderPointerListener::Behavior::kOpaque});
  });
  auto content = std::make_shared<OverlayEntry>([a, self, scope](BuildContext& context) {
    WidgetPtr body = a.builder ? a.builder(context) : nullptr;
    if (a.center && body) body = center(body);
    // A missing builder or body falls back to an empty box so the focus scope always has a child.
    return make<FocusScope>({.child = body ? body : SizedBox::shrink(),
                             .focus_node = scope,
                             .on_key_event =
                                 [self](FocusNode&, const KeyEvent& e) {
                                   // Reacts only to the key-down phase of Escape and pops with an
                                   // empty result.
                                   if (e.logical == keys::kEscape && e.phase == KeyPhase::kDown &&
                                       self->navigator()) {
                                     self->navigator()->pop();
                                     return KeyEventResult::kHandled;
                                   }
                                   return KeyEventResult::kIgnored;
                                 },
                             .debug_label = "dialog"});
  });
  // The barrier comes first so the content is inserted above it.
  return {barrier, content};
}

// ---- navigator --------------------------------------------------------------------------------

std::unique_ptr<StateBase> Navigator::create_state() const {
  return std::make_unique<NavigatorState>();
}

NavigatorState& Navigator::of(BuildContext& context) {
  auto* s = context.find_ancestor_state_of_type<NavigatorState>();
  if (!s) {
    throw UiError(
        "No Navigator ancestor could be found starting from the context that was passed to "
        "Navigator.of()");
  }
  return *s;
}

const Navigator& NavigatorState::nav() const {
  // The inherited widget() is typed as Overlay, so the navigator's own arguments are reached by
  // casting the base widget.
  return static_cast<const Navigator&>(base_widget());
}

void NavigatorState::init_state() {
  // The overlay's init_state is not called; the home page becomes the first route, which pop never
  // removes.
  if (nav().args.home) push(std::make_shared<PageRoute>(nav().args.home));
}

void NavigatorState::dispose() {
  // Clears each route's back pointer, so navigator() returns null in its callbacks, before the
  // base detaches the entries.
  for (auto& r : routes_) r->navigator_ = nullptr;
  OverlayState::dispose();
}

RouteResultPtr NavigatorState::push(RoutePtr route) {
  // Recorded before the change so notify_can_pop can tell whether it flipped.
  bool before = can_pop();
  route->navigator_ = this;
  // The entries are created anew on every push.
  route->entries_ = route->create_entries();
  for (auto& e : route->entries_) insert(e);
  routes_.push_back(route);
  // Runs after the entries are inserted, so the dialog's post-frame focus request finds its scope
  // in the built tree.
  route->did_push();
  notify_can_pop(before);
  return route->result_;
}

bool NavigatorState::pop(std::any result) {
  // Refuses when there are one or no routes.
  if (!can_pop()) return false;
  RoutePtr route = routes_.back();
  routes_.pop_back();
  for (auto& e : route->entries_) remove(e.get());
  route->navigator_ = nullptr;
  // `before` is true here because can_pop passed, so this reports only a drop from two routes to
  // one.
  notify_can_pop(true);
  // The result completes last, so its callbacks already see the route gone and may push again.
  route->result_->complete(std::move(result));
  return true;
}

void NavigatorState::notify_can_pop(bool before) {
  // Going from 1 route to 2: before is false and can_pop is now true, so the callback gets true;
  // going from 2 to 3 reports nothing.
  if (before != can_pop() && nav().args.on_can_pop_changed)
    nav().args.on_can_pop_changed(can_pop());
}

RouteResultPtr show_dialog(BuildContext& context, DialogRoute::Args args) {
  return Navigator::of(context).push(std::make_shared<DialogRoute>(std::move(args)));
}

Offset popup_position(Offset p, Size menu, Rect bounds) {
  double x = p.dx, y = p.dy;
  if (x + menu.width > bounds.right) x = bounds.right - menu.width;
  if (y + menu.height > bounds.bottom) y = bounds.bottom - menu.height;
  // The clamp to left/top runs last, so a menu larger than the bounds is pinned at the top-left.
  // With p = (90, 10), a 30×20 menu and bounds 0..100, x becomes 70 and y stays 10.
  return {std::max(x, bounds.left), std::max(y, bounds.top)};
}

}  // namespace velmora::ui
