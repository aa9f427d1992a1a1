/*
 * Implements the animated widgets and the two render boxes behind them. AnimatedBuilderState
 * subscribes to a Listenable and calls set_state on each notification, and the fade, slide and
 * scale helpers use it to rebuild from a CurvedAnimation. AnimatedOpacity and AnimatedSwitcher own
 * AnimationControllers made on the build owner's frame scheduler, and every controller tick also
 * calls set_state. RenderAnimatedSize interpolates its own size during layout on each tick, and
 * RenderFractionalTranslation shifts painting, the paint transform and hit tests by the same
 * fraction of its size.
 */
#include "ui/widgets/transitions.h"

#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {

class AnimatedBuilderState : public State<AnimatedBuilder> {
 public:
  void init_state() override { listen(); }
  // When the widget now names a different animation, the listener moves: it is removed from the
  // old one by its stored id before subscribing to the new one, so the old animation stops
  // rebuilding this state.
  void did_update_widget(const Widget& old) override {
    auto* before = static_cast<const AnimatedBuilder&>(old).args.animation;
    if (before != widget().args.animation) {
      if (before) before->remove_listener(id_);
      listen();
    }
  }
  // Unsubscribes with the id stored by listen(), so the animation keeps no listener that refers to
  // this state.
  void dispose() override {
    if (widget().args.animation) widget().args.animation->remove_listener(id_);
  }
  WidgetPtr build(BuildContext& c) override {
    return widget().args.builder ? widget().args.builder(c) : nullptr;
  }

 private:
  // Subscribes only when there is an animation; the returned id is what remove_listener needs
  // later.
  void listen() {
    if (widget().args.animation)
      id_ = widget().args.animation->add_listener([this] { set_state(); });
  }
  Listenable::ListenerId id_ = 0;
};

// Carries a fraction to a RenderFractionalTranslation; an update pushes the new fraction, and
// set_fraction repaints only when it differs.
class FractionalTranslation : public SingleChildRenderObjectWidget {
 public:
  FractionalTranslation(Offset f, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), fraction(f) {}
  Offset fraction;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderFractionalTranslation>(fraction);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderFractionalTranslation&>(r).set_fraction(fraction);
  }
};

// Fades between from_ and to_ with its own controller; each tick calls set_state so build reads
// the new current().
class AnimatedOpacityState : public State<AnimatedOpacity> {
 public:
  void init_state() override {
    controller_ = std::make_unique<AnimationController>(
        *context().owner()->scheduler,
        AnimationController::Args{.duration_us = widget().args.duration_us});
    // Starting with from_ equal to to_ shows the first opacity at once, with no fade in.
    from_ = to_ = widget().args.opacity;
    controller_->add_listener([this] { set_state(); });
  }
  void did_update_widget(const Widget&) override {
    // An unchanged target leaves a running fade alone, even when the duration changed.
    if (widget().args.opacity == to_) return;
    // Retargeting starts from the opacity shown now. Example: a linear fade from 0 to 1 at value
    // 0.5 shows 0.5, so a new target of 0.2 fades from 0.5 to 0.2 rather than jumping.
    from_ = current();
    to_ = widget().args.opacity;
    controller_->set_duration_us(widget().args.duration_us);
    controller_->forward(0);
  }
  void dispose() override { controller_.reset(); }
  WidgetPtr build(BuildContext&) override {
    return make<Opacity>({current(), widget().args.child});
  }

 private:
  double current() const {
    // Before anything has run the curve is not consulted; with from_ equal to to_ the result is
    // to_ whatever t is.
    double t = controller_->status() == AnimationStatus::kDismissed && from_ == to_
                   ? 1
                   : widget().args.curve(controller_->value());
    return from_ + (to_ - from_) * t;
  }
  std::unique_ptr<AnimationController> controller_;
  double from_ = 1, to_ = 1;
};

// Keeps one entry per child that is shown or fading. The last entry is the current child and
// earlier ones are fading out in reverse; each has its own controller and a fixed id.
class AnimatedSwitcherState : public State<AnimatedSwitcher> {
 public:
  void init_state() override { add(widget().args.child, false); }
  void did_update_widget(const Widget&) override {
    const WidgetPtr& now = widget().args.child;
    Entry* top = entries_.empty() ? nullptr : entries_.back().get();
    // A child that can update the top one (same type and key) replaces its widget in place with no
    // cross-fade.
    if (top && top->child && now && Widget::can_update(*top->child, *now)) {
      top->child = now;
      return;
    }
    // Otherwise the current child fades out from wherever it stands, using the new duration, while
    // a fresh entry fades in from 0; entries already fading out keep going.
    if (top) {
      top->controller->set_duration_us(widget().args.duration_us);
      top->controller->reverse();
    }
    add(now, true);
  }
  WidgetPtr build(BuildContext&) override {
    std::vector<WidgetPtr> children;
    for (auto& e : entries_) {
      // An entry for a null child stays until it is dismissed but adds nothing to the Stack.
      if (!e->child) continue;
      double o = widget().args.curve(e->controller->value());
      // Keying each Opacity by its entry id keeps every child matched to its own element as
      // entries before it are removed.
      children.push_back(
          make<Opacity>({.opacity = o, .child = e->child, .key = Key::value(e->id)}));
    }
    return make<Stack>({.children = std::move(children), .alignment = AlignmentDirectional{0, 0}});
  }

 private:
  struct Entry {
    std::int64_t id;
    WidgetPtr child;
    std::unique_ptr<AnimationController> controller;
  };
  // The controller starts at 1 when the child is shown at once, or at 0 and runs forward when
  // animated. Each tick rebuilds, and reaching dismissed (fully faded out after reverse) schedules
  // the entry's removal.
  void add(WidgetPtr child, bool animate) {
    auto e = std::make_unique<Entry>();
    e->id = next_id_++;
    e->child = std::move(child);
    e->controller = std::make_unique<AnimationController>(
        *context().owner()->scheduler,
        AnimationController::Args{.duration_us = widget().args.duration_us,
                                  .value = animate ? 0.0 : 1.0});
    Entry* raw = e.get();
    e->controller->add_listener([this] { set_state(); });
    e->controller->add_status_listener([this, raw](AnimationStatus s) {
      if (s != AnimationStatus::kDismissed) return;
      // Not from inside the controller's own notification: drop it after the frame.
      auto alive = alive_;
      // The copied flag outlives this state, so the callback can tell that dispose has run and
      // then touches neither entries_ nor set_state.
      context().owner()->scheduler->add_post_frame_callback([this, raw, alive] {
        if (!*alive) return;
        // The raw pointer only identifies the entry; if it is already gone, nothing is erased.
        std::erase_if(entries_, [raw](const std::unique_ptr<Entry>& x) { return x.get() == raw; });
        set_state();
      });
    });
    entries_.push_back(std::move(e));
    if (animate) entries_.back()->controller->forward();
  }
  std::vector<std::unique_ptr<Entry>> entries_;
  std::int64_t next_id_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  void dispose() override { *alive_ = false; }
};

}  // namespace

std::unique_ptr<StateBase> AnimatedSwitcher::create_state() const {
  return std::make_unique<AnimatedSwitcherState>();
}

std::unique_ptr<StateBase> AnimatedBuilder::create_state() const {
  return std::make_unique<AnimatedBuilderState>();
}
std::unique_ptr<StateBase> AnimatedOpacity::create_state() const {
  return std::make_unique<AnimatedOpacityState>();
}

WidgetPtr fade_transition(CurvedAnimation a, WidgetPtr child) {
  // The builder captures the CurvedAnimation by value and reads it on each rebuild; with a null
  // parent there is nothing to listen to and the value stays 0.
  return make<AnimatedBuilder>({a.parent, [a, child](BuildContext&) {
                                  return make<Opacity>({a.value(), child});
                                }});
}

WidgetPtr slide_transition(CurvedAnimation a, Offset begin, Offset end, WidgetPtr child) {
  return make<AnimatedBuilder>({a.parent, [a, begin, end, child](BuildContext&) {
                                  double t = a.value();
                                  // Example: begin {0, 1}, end {0, 0} and t 0.25 give a fraction
                                  // of {0, 0.75}, three quarters of the child's height down.
                                  return WidgetPtr(std::make_shared<FractionalTranslation>(
                                      begin + (end - begin) * t, child));
                                }});
}

WidgetPtr scale_transition(CurvedAnimation a, double begin, double end, WidgetPtr child) {
  return make<AnimatedBuilder>({a.parent, [a, begin, end, child](BuildContext&) {
                                  double s = begin + (end - begin) * a.value();
                                  return make<Transform>(
                                      {.transform = Matrix::scaling(s, s), .child = child});
                                }});
}

RenderAnimatedSize::RenderAnimatedSize(FrameScheduler& scheduler, std::int64_t duration_us,
                                       Curve curve)
    : controller_(scheduler, {.duration_us = duration_us}), curve_(std::move(curve)) {
  // Each tick marks layout dirty, so perform_layout recomputes the interpolated size every frame.
  controller_.add_listener([this] { mark_needs_layout(); });
}

void RenderAnimatedSize::set_animation(std::int64_t duration_us, Curve curve) {
  controller_.set_duration_us(duration_us);
  // A null curve falls back to linear.
  curve_ = curve ? std::move(curve) : Curve(curves::linear);
}

void RenderAnimatedSize::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.smallest());
    return;
  }
  // Loose constraints let the child choose its own size, which becomes the target; the true flag
  // says this box reads that size.
  child_->layout(c.loosen(), true);
  Size target = child_->size();
  if (!to_) {
    from_ = to_ = target;  // the first size is taken at once
  } else if (target != *to_) {
    // From wherever it stands now to the new size.
    from_ = size();
    to_ = target;
    controller_.forward(0);
  }
  // When not animating, t is 1 and the size is the target.
  double t = controller_.animating() ? curve_(controller_.value()) : 1;
  // Example: shown at 100x50 with a new target of 200x50, a curved value of 0.5 gives 150x50,
  // which the constraints then clamp.
  Size s{from_->width + (to_->width - from_->width) * t,
         from_->height + (to_->height - from_->height) * t};
  set_size(c.constrain(s));
}

Size RenderAnimatedSize::compute_dry_layout(const BoxConstraints& c) {
  // Reports the child's final size, not a size partway through an animation.
  return child_ ? c.constrain(child_->get_dry_layout(c.loosen())) : c.smallest();
}

void RenderAnimatedSize::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  if (!controller_.animating()) {
    context.paint_child(*child_, offset);
    return;
  }
  // While animating, the box can be smaller than its child, so the child is clipped to the box's
  // own size.
  context.push_clip_rect(offset, Rect::from_offset_size({}, size()),
                         [this](PaintingContext& ctx, Offset o) { ctx.paint_child(*child_, o); });
}

std::unique_ptr<RenderBox> AnimatedSize::create_render_object(BuildContext& c) const {
  return std::make_unique<RenderAnimatedSize>(*c.owner()->scheduler, args.duration_us, args.curve);
}

void AnimatedSize::update_render_object(BuildContext&, RenderBox& r) const {
  static_cast<RenderAnimatedSize&>(r).set_animation(args.duration_us, args.curve);
}

void RenderFractionalTranslation::set_fraction(Offset f) {
  if (f == fraction_) return;
  fraction_ = f;
  mark_needs_paint();
}

void RenderFractionalTranslation::paint(PaintingContext& context, Offset offset) {
  if (child_) context.paint_child(*child_, offset + shift());
}

void RenderFractionalTranslation::apply_paint_transform(const RenderBox&, Matrix& m) const {
  // Appends the same shift that paint uses, so local_to_global sees the child where it is drawn.
  Offset s = shift();
  m = m * Matrix::translation(s.dx, s.dy);
}

bool RenderFractionalTranslation::hit_test_children(HitTestResult& result, Offset position) {
  // Subtracting the shift undoes the paint offset, mapping the hit into the child's coordinates.
  return child_ && child_->hit_test(result, position - shift());
}

}  // namespace velmora::ui
