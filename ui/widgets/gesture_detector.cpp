/*
 * Wraps the child in a pointer Listener and, from the child's first press on, keeps up to six
 * gesture recognizers whose callbacks copy the widget's arguments. Each pointer down goes to every
 * recognizer that exists, in the order all() returns. sync creates a recognizer only when at least
 * one callback of its kind is set, and drops it when none is. It gets the gesture binding from the
 * build owner. The recognizers belong to this state and are disposed with it.
 */
#include "ui/widgets/gesture_detector.h"

#include "ui/foundation/ui_error.h"
#include "ui/gestures/gesture_binding.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui {

namespace {

class GestureDetectorState : public State<GestureDetector> {
 public:
  WidgetPtr build(BuildContext& context) override {
    // Most detectors are never pressed (every scroll view of a long page has one): the
    // recognizers are made at the first press, and from then on each build hands them the new
    // callbacks.
    if (pressed_) sync(context);
    const auto& a = widget().args;
    // With no explicit behavior, a detector with a child uses kDeferToChild and one without a
    // child uses kTranslucent.
    auto behavior = a.behavior.value_or(a.child ? RenderPointerListener::Behavior::kDeferToChild
                                                : RenderPointerListener::Behavior::kTranslucent);
    return make<Listener>({.on_event =
                               [this](const PointerEvent& e, Offset local) {
                                 // Only down events are passed on to add_pointer. Moves and ups
                                 // never go past this check.
                                 if (e.phase != PointerPhase::kDown) return;
                                 if (!pressed_) {
                                   pressed_ = true;
                                   // The listener callback runs outside build, so it uses the
                                   // state's own context. Setting pressed_ first makes every later
                                   // build sync too.
                                   sync(this->context());
                                 }
                                 // A slot is null while its kind has no callbacks, or when sync
                                 // found no gesture binding.
                                 for (auto* r : all())
                                   if (r) r->add_pointer(e, local);
                               },
                           .behavior = behavior,
                           .child = a.child});
  }
  // Only the recognizers that exist are disposed. The unique_ptrs still free the objects when the
  // state goes.
  void dispose() override {
    for (auto* r : all())
      if (r) r->dispose();
  }

 private:
  std::vector<GestureRecognizer*> all() {
    // The double tap first: a far press ends its wait before the tap sees the press.
    return {double_tap_.get(), tap_.get(),        long_press_.get(),
            pan_.get(),        horizontal_.get(), vertical_.get()};
  }
  template <typename R, typename... A>
  R& ensure(std::unique_ptr<R>& r, GestureBinding& b, A... a) {
    // The recognizer is constructed only when its slot is empty, so an existing one keeps its
    // state across syncs. For example, ensure(pan_, b, DragAxis::kFree) builds a free-axis drag
    // recognizer once.
    if (!r) r = std::make_unique<R>(b, a...);
    return *r;
  }
  void sync_drag(std::unique_ptr<DragGestureRecognizer>& r, GestureBinding& b, DragAxis axis,
                 const std::function<void(const DragStartDetails&)>& start,
                 const std::function<void(const DragUpdateDetails&)>& update,
                 const std::function<void(const DragEndDetails&)>& end) {
    const auto& a = widget().args;
    // A drag kind with none of its three callbacks loses its recognizer, even when on_drag_cancel
    // is set.
    if (!start && !update && !end) {
      r.reset();
      return;
    }
    auto& d = ensure(r, b, axis);
    d.on_start = start;
    d.on_update = update;
    d.on_end = end;
    // The cancel callback, the buttons and the devices are shared by all three drag kinds.
    d.on_cancel = a.on_drag_cancel;
    d.allowed_buttons = a.drag_buttons;
    d.supported_devices = a.drag_devices;
  }
  void sync(BuildContext& context) {
    GestureBinding* b = context.owner() ? context.owner()->gestures : nullptr;
    // With no owner or no binding, nothing is created, reset or updated, so existing recognizers
    // keep their old callbacks.
    if (!b) return;
    const auto& a = widget().args;
    if (a.on_tap_down || a.on_tap_up || a.on_tap || a.on_tap_cancel || a.on_secondary_tap_down ||
        a.on_secondary_tap_up || a.on_secondary_tap) {
      // All seven tap callbacks are copied over, so a callback removed from the widget is cleared
      // here as well.
      auto& t = ensure(tap_, *b);
      t.on_tap_down = a.on_tap_down;
      t.on_tap_up = a.on_tap_up;
      t.on_tap = a.on_tap;
      t.on_tap_cancel = a.on_tap_cancel;
      t.on_secondary_tap_down = a.on_secondary_tap_down;
      t.on_secondary_tap_up = a.on_secondary_tap_up;
      t.on_secondary_tap = a.on_secondary_tap;
    } else {
      tap_.reset();
    }
    if (a.on_double_tap) {
      ensure(double_tap_, *b).on_double_tap = a.on_double_tap;
    } else {
      double_tap_.reset();
    }
    if (a.on_long_press || a.on_long_press_start || a.on_long_press_move_update ||
        a.on_long_press_end) {
      auto& l = ensure(long_press_, *b);
      l.on_long_press = a.on_long_press;
      l.on_long_press_start = a.on_long_press_start;
      l.on_long_press_move_update = a.on_long_press_move_update;
      l.on_long_press_end = a.on_long_press_end;
      l.allowed_buttons = a.long_press_buttons;
    } else {
      long_press_.reset();
    }
    sync_drag(pan_, *b, DragAxis::kFree, a.on_pan_start, a.on_pan_update, a.on_pan_end);
    sync_drag(horizontal_, *b, DragAxis::kHorizontal, a.on_horizontal_drag_start,
              a.on_horizontal_drag_update, a.on_horizontal_drag_end);
    sync_drag(vertical_, *b, DragAxis::kVertical, a.on_vertical_drag_start,
              a.on_vertical_drag_update, a.on_vertical_drag_end);
  }

  std::unique_ptr<TapGestureRecognizer> tap_;
  std::unique_ptr<DoubleTapGestureRecognizer> double_tap_;
  std::unique_ptr<LongPressGestureRecognizer> long_press_;
  std::unique_ptr<DragGestureRecognizer> pan_, horizontal_, vertical_;
  // Set at the first down and never cleared.
  bool pressed_ = false;
};

}  // namespace

std::unique_ptr<StateBase> GestureDetector::create_state() const {
  return std::make_unique<GestureDetectorState>();
}

}  // namespace velmora::ui
