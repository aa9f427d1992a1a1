/*
 * Shows a message in the nearest overlay after the pointer has rested on a child. Entering starts
 * a timer whose callback inserts an overlay entry that places a bubble beside the child's box.
 * Leaving, a press or dispose cancels the timer and removes the entry. After a press, pressed_
 * keeps the bubble hidden until the pointer enters again.
 */
#include "ui/controls/tooltip.h"

#include <algorithm>

#include "ui/rendering/painting_context.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::ui {

namespace {

// The least distance kept between the bubble and the overlay's edges.
constexpr double kWindowMargin = 8;

// Fills the overlay and puts its child beside `target` (overlay coordinates): centred on it
// horizontally, below or above it, kept inside the overlay. It never takes pointer hits.
class RenderTooltipPosition : public RenderProxyBox {
 public:
  RenderTooltipPosition(Rect target, double gap, bool below)
      : target_(target), gap_(gap), below_(below) {}
  // Always lays out again; the new values are not compared with the old.
  void set(Rect target, double gap, bool below) {
    target_ = target;
    gap_ = gap;
    below_ = below;
    mark_needs_layout();
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (child_) context.paint_child(*child_, offset + child_->offset());
  }

 protected:
  void perform_layout() override {
    // Takes all the room allowed, so it covers the overlay.
    const Size area = constraints().biggest();
    set_size(area);
    if (!child_) return;
    child_->layout(BoxConstraints::loose(area), true);
    const Size s = child_->size();
    double x = target_.center().dx - s.width / 2;
    // The bubble is centred on the target, then kept between the margins: a bubble 100 wide on a
    // target centred at 20 gives -30, raised to 8. A bubble wider than the room stays at the left
    // margin.
    x = std::clamp(x, kWindowMargin, std::max(kWindowMargin, area.width - kWindowMargin - s.width));
    const double under = target_.bottom + gap_;
    const double over = target_.top - gap_ - s.height;
    const bool fits_below = under + s.height <= area.height - kWindowMargin;
    const bool fits_above = over >= kWindowMargin;
    // The bubble goes below when that is preferred and fits, or whenever above does not fit;
    // otherwise it goes above. A target near the overlay's bottom therefore gets the bubble above
    // even when below is preferred.
    double y = (below_ && fits_below) || !fits_above ? under : over;
    // If it fits neither way, the bubble is pinned to the overlay's bottom, or to its top if it is
    // taller than the overlay.
    if (!fits_below && !fits_above) y = std::max(0.0, area.height - s.height);
    child_->parent_data_as<BoxParentData>().offset = {x, y};
  }
  bool hit_test_children(HitTestResult&, Offset) override { return false; }

 private:
  Rect target_;
  double gap_;
  bool below_;
};

class TooltipPosition : public SingleChildRenderObjectWidget {
 public:
  TooltipPosition(Rect target, double gap, bool below, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)),
        target(target),
        gap(gap),
        below(below) {}
  Rect target;
  double gap;
  bool below;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderTooltipPosition>(target, gap, below);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderTooltipPosition&>(r).set(target, gap, below);
  }
};

class TooltipState : public State<Tooltip> {
 public:
  void dispose() override {
    // The timer is cancelled so its callback never runs on a disposed state.
    cancel_wait();
    hide();
  }

  WidgetPtr build(BuildContext&) override {
    // Translucent, so presses still reach the child while they also hide the tooltip and keep it
    // hidden until the pointer enters again.
    WidgetPtr child = make<Listener>({.on_event =
                                          [this](const PointerEvent& e, Offset) {
                                            if (e.phase != PointerPhase::kDown) return;
                                            pressed_ = true;
                                            cancel_wait();
                                            hide();
                                          },
                                      .behavior = RenderPointerListener::Behavior::kTranslucent,
                                      .child = widget().args.child});
    return make<MouseRegion>({.child = child,
                              .on_enter = [this](const PointerEvent&) { enter(); },
                              .on_exit = [this](const PointerEvent&) { leave(); },
                              .opaque = false});
  }

  bool showing() const { return entry_ != nullptr; }

 private:
  // Null when the element has no owner; then enter starts no timer and no tooltip appears.
  FrameScheduler* scheduler() const {
    return context().owner() ? context().owner()->scheduler : nullptr;
  }
  void enter() {
    pressed_ = false;
    cancel_wait();
    if (FrameScheduler* s = scheduler()) {
      timer_ = s->start_timer(widget().args.wait_us, false, [this] {
        // The timer has fired, so its id is cleared before show and cancel_wait will not cancel it
        // again.
        timer_ = 0;
        show();
      });
    }
  }
  void leave() {
    cancel_wait();
    hide();
    pressed_ = false;
  }
  void cancel_wait() {
    if (timer_ != 0) {
      if (FrameScheduler* s = scheduler()) s->cancel_timer(timer_);
      timer_ = 0;
    }
  }

  void show() {
    // Nothing is shown when a bubble is already up, after a press, once unmounted, or for an empty
    // message.
    if (entry_ || pressed_ || !mounted() || widget().args.message.empty()) return;
    OverlayState* overlay = context().find_ancestor_state_of_type<OverlayState>();
    if (!overlay) return;
    const RenderBox* target = context().find_render_object();
    const RenderBox* area = overlay->context().find_render_object();
    if (!target || !area || !target->has_size()) return;
    // The child's box in the overlay's coordinates.
    const Offset origin = target->local_to_global({}) - area->local_to_global({});
    const Rect rect = Rect::from_offset_size(origin, target->size());
    const ThemeData& theme = Theme::of(context());
    const Tooltip::Args& a = widget().args;
    BoxDecoration d;
    // The bubble and text colours switch with the theme's brightness.
    d.color = theme.brightness() == Brightness::kDark ? Color(0xE6FFFFFF) : Color(0xE6616161);
    d.border_radius = BorderRadius::circular(4);
    TextStyle style = theme.text_theme.body_small;
    style.color = theme.brightness() == Brightness::kDark ? colors::kBlack : colors::kWhite;
    WidgetPtr bubble = make<Container>(
        {.child = text(a.message, style), .padding = EdgeInsets::symmetric(8, 4), .decoration = d});
    const double gap = a.gap;
    const bool below = a.prefer_below;
    // The entry keeps the rectangle from the moment it was shown, so the bubble does not follow a
    // child that moves.
    entry_ = std::make_shared<OverlayEntry>([rect, gap, below, bubble](BuildContext&) {
      return std::make_shared<const TooltipPosition>(rect, gap, below, bubble);
    });
    overlay->insert(entry_);
  }
  void hide() {
    if (!entry_) return;
    entry_->remove();
    entry_.reset();
  }

  // timer_ is 0 when no wait is pending; entry_ is non-null exactly while the tooltip shows.
  FrameScheduler::TimerId timer_ = 0;
  OverlayEntryPtr entry_;
  bool pressed_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Tooltip::create_state() const {
  return std::make_unique<TooltipState>();
}

}  // namespace velmora::ui
