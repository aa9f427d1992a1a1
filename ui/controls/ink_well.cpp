/*
 * Implements InkWell: a state that tracks hover, focus, press and a list of timed splashes, and a
 * render object that paints them. Each build turns that state into an InkLook value for an
 * InkPaint widget, whose RenderInk repaints only when the look differs. A Ticker started with the
 * first splash drives time. Each tick drops splashes that have fully faded, stops the ticker when
 * none remain and rebuilds, so radii and opacities are recomputed. Gestures, a mouse region and a
 * Focus around the ink feed presses, hover, focus and Enter or Space into the state.
 */
#include "ui/controls/ink_well.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ui/animation/curves.h"
#include "ui/animation/ticker.h"
#include "ui/painting/platform_table.h"
#include "ui/rendering/painting_context.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"

namespace velmora::ui {

namespace {

// A splash as painted in one frame: `progress` 0..1 of its growth, `opacity` of its colour.
struct SplashPaint {
  // In the ink's local coordinates; painting adds the paint offset.
  Offset center;
  std::optional<double> radius;  // none: to the farthest corner
  double progress = 0;
  double opacity = 1;
  Color color;
  // Equality over every field lets RenderInk skip repaints when nothing has changed.
  bool operator==(const SplashPaint&) const = default;
};

struct InkLook {
  InkShape shape = InkShape::kRectangle;
  BorderRadius border_radius;
  std::optional<Color> overlay;
  std::vector<SplashPaint> splashes;
  bool operator==(const InkLook&) const = default;
};

// Paints the ink under its child, clipped to the ink's shape.
class RenderInk : public RenderProxyBox {
 public:
  explicit RenderInk(InkLook look) : look_(std::move(look)) {}
  void set_look(InkLook look) {
    // A rebuild that produces the same look causes no repaint.
    if (look == look_) return;
    look_ = std::move(look);
    mark_needs_paint();
  }
  void paint(PaintingContext& context, Offset offset) override {
    // With no overlay and no splash, only the child paints and no clip is pushed.
    if (look_.overlay || !look_.splashes.empty()) {
      const Rect box = Rect::from_offset_size({}, size());
      RRect clip = look_.border_radius.to_rrect(box);
      // A circle shape uses the largest centred circle in the box and ignores border_radius: a
      // 40×30 box gives a circle of radius 15.
      if (look_.shape == InkShape::kCircle) {
        const double side = std::min(box.width(), box.height());
        const Offset c = box.center();
        clip = BorderRadius::circular(side / 2).to_rrect(
            Rect::from_ltwh(c.dx - side / 2, c.dy - side / 2, side, side));
      }
      context.push_clip_rrect(offset, clip, [&](PaintingContext& ctx, Offset at) {
        Canvas& canvas = ctx.canvas();
        if (look_.overlay) {
          // A plain rectangular clip is filled as a rect; a rounded one as a rounded rect.
          if (clip.is_rect()) {
            canvas.draw_rect(clip.rect.shift(at), Paint::fill(*look_.overlay));
          } else {
            canvas.draw_rrect(clip.shift(at), Paint::fill(*look_.overlay));
          }
        }
        for (const SplashPaint& s : look_.splashes) {
          // Splashes without a radius reach the farthest corner from their centre, so at full
          // growth they cover the whole box.
          const double full = s.radius.value_or(farthest_corner(box, s.center));
          // The radius starts at 30% and grows to 100% on a decelerating curve: a full radius of
          // 50 gives 15 px at progress 0.
          const double r = full * (0.3 + 0.7 * curves::decelerate(s.progress));
          // The splash's opacity scales the colour's own alpha, so a fade keeps whatever
          // translucency the splash colour had.
          canvas.draw_circle(s.center + at, r,
                             Paint::fill(s.color.with_opacity(s.color.opacity() * s.opacity)));
        }
      });
    }
    // The child paints after the ink, so the ink lies beneath it.
    RenderProxyBox::paint(context, offset);
  }

 private:
  static double farthest_corner(const Rect& box, Offset p) {
    // For a 100×40 box and a press at (30, 10): dx 70, dy 30, radius about 76.2.
    const double dx = std::max(p.dx - box.left, box.right - p.dx);
    const double dy = std::max(p.dy - box.top, box.bottom - p.dy);
    return std::sqrt(dx * dx + dy * dy);
  }
  InkLook look_;
};

class InkPaint : public SingleChildRenderObjectWidget {
 public:
  InkPaint(InkLook look, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), look(std::move(look)) {}
  InkLook look;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderInk>(look);
  }
  // Goes through set_look, so a changed look is the only thing that repaints.
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderInk&>(r).set_look(look);
  }
};

// The shortest time a splash is shown at full strength, so a quick click is still seen.
constexpr std::int64_t kSplashMinShowUs = 100'000;

class InkWellState : public State<InkWell> {
 public:
  void init_state() override {
    // The ticker reports time since it last started, in the same units as the splash constants,
    // and all splash timing uses it.
    ticker_ = std::make_unique<Ticker>(*context().owner()->scheduler,
                                       [this](std::int64_t elapsed) { tick(elapsed); });
  }
  // The ticker, whose callback captures this state, is destroyed here.
  void dispose() override { ticker_.reset(); }

  WidgetPtr build(BuildContext& context) override {
    const InkWell::Args& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    const bool enabled = widget().enabled();

    InkLook look;
    look.shape = a.shape;
    look.border_radius = a.border_radius;
    // Overlay priority is pressed over focused over hovered; a disabled well shows no overlay,
    // though its remaining splashes still paint.
    if (enabled) {
      if (pressed_) {
        look.overlay = a.highlight_color.value_or(theme.highlight_color);
      } else if (focused_) {
        look.overlay = a.focus_color.value_or(theme.focus_color);
      } else if (hovered_) {
        look.overlay = a.hover_color.value_or(theme.hover_color);
      }
    }
    const Color splash = a.splash_color.value_or(theme.splash_color);
    // Progress and opacity come from elapsed_ at build time, so each tick's rebuild advances them.
    for (const Splash& s : splashes_) {
      look.splashes.push_back({s.center, a.radius, progress(s), opacity(s), splash});
    }

    WidgetPtr ink = std::make_shared<const InkPaint>(std::move(look), a.child);
    // Tap handlers are installed only when the well is enabled and has at least one primary
    // callback; otherwise a press draws no splash.
    const bool primary =
        enabled && (a.on_tap || a.on_tap_down || a.on_double_tap || a.on_long_press);
    GestureDetector::Args g{.child = ink, .behavior = RenderPointerListener::Behavior::kOpaque};
    if (primary) {
      g.on_tap_down = [this](const PointerDetails& d) {
        press_at(d.local_position);
        if (widget().args.on_tap_down) widget().args.on_tap_down(d);
      };
      g.on_tap = [this] {
        auto tap = widget().args.on_tap;  // the callback may rebuild this widget
        // The splash is released before the callback runs.
        release();
        if (tap) tap();
      };
      // A cancelled tap only releases the splash; no callback runs.
      g.on_tap_cancel = [this] { release(); };
      if (a.on_double_tap) {
        g.on_double_tap = [this] {
          auto fn = widget().args.on_double_tap;
          // A double tap gets a centred flash instead of a splash at the pointer.
          flash();
          if (fn) fn();
        };
      }
      g.on_long_press = a.on_long_press;
    }
    if (enabled) {
      g.on_secondary_tap = a.on_secondary_tap;
      g.on_secondary_tap_down = a.on_secondary_tap_down;
      g.on_secondary_tap_up = a.on_secondary_tap_up;
    }
    WidgetPtr gestures = make<GestureDetector>(std::move(g));

    std::optional<int> cursor = a.mouse_cursor;
    // An enabled well without a cursor shows the click cursor; a disabled one keeps the given
    // cursor, which may be none.
    if (enabled && !cursor) cursor = VUI_CURSOR_CLICK;
    WidgetPtr region =
        make<MouseRegion>({.child = gestures,
                           .on_enter = [this](const PointerEvent&) { set_hovered(true); },
                           .on_exit = [this](const PointerEvent&) { set_hovered(false); },
                           .cursor = cursor});

    // A disabled or non-focusable well is skipped in traversal and cannot take the focus.
    const bool focusable = enabled && a.can_request_focus;
    return make<Focus>(
        {.child = region,
         .focus_node = a.focus_node,
         .autofocus = a.autofocus,
         .on_focus_change =
             [this](bool has) {
               // Every reported focus change rebuilds this state and is then forwarded.
               set_state([&] { focused_ = has; });
               if (widget().args.on_focus_change) widget().args.on_focus_change(has);
             },
         .on_key_event = [this](FocusNode& node, const KeyEvent& e) { return key(node, e); },
         .skip_traversal = !focusable,
         .can_request_focus = focusable,
         .debug_label = "InkWell"});
  }

 private:
  struct Splash {
    Offset center;
    std::int64_t start = 0;
    std::optional<std::int64_t> release;
  };

  KeyEventResult key(FocusNode& node, const KeyEvent& e) {
    const InkWell::Args& a = widget().args;
    // Keys activate only an enabled well that has activate_on_keys, an on_tap and the primary
    // focus.
    if (!widget().enabled() || !a.activate_on_keys || !a.on_tap || !node.has_primary_focus()) {
      return KeyEventResult::kIgnored;
    }
    if (e.logical != keys::kEnter && e.logical != keys::kSpace) return KeyEventResult::kIgnored;
    // Only key-down taps; other phases of Enter or Space are still reported as handled.
    if (e.phase == KeyPhase::kDown) {
      // on_tap is copied before the flash and the call, so the copy stays valid if running it
      // rebuilds this widget.
      auto tap = a.on_tap;
      flash();
      tap();
    }
    return KeyEventResult::kHandled;
  }

  // While the ticker is stopped elapsed_ is stale, so a first splash starts at time 0, matching
  // the ticker's restart from 0.
  std::int64_t now() const { return ticker_->active() ? elapsed_ : 0; }
  void run_ticker() {
    if (ticker_->active()) return;
    // Resetting elapsed_ on each restart keeps splash start times and tick times on one clock.
    elapsed_ = 0;
    ticker_->start();
  }

  void press_at(Offset local) {
    const std::int64_t t = now();
    run_ticker();
    set_state([&] {
      pressed_ = true;
      // A held splash has no release time, so it stays at full opacity until released.
      splashes_.push_back({local, t, std::nullopt});
    });
  }
  void release() {
    const std::int64_t t = now();
    set_state([&] {
      pressed_ = false;
      for (Splash& s : splashes_) {
        // Every unreleased splash is released now; splashes already released keep their earlier
        // time.
        if (!s.release) s.release = t;
      }
    });
  }
  // A splash from the middle that fades at once (keys, double taps).
  void flash() {
    const RenderBox* box = context().find_render_object();
    // Without a laid-out box the flash is centred at the origin.
    const Offset middle =
        box && box->has_size() ? Rect::from_offset_size({}, box->size()).center() : Offset{};
    const std::int64_t t = now();
    run_ticker();
    // Release equals start, so this splash fades once the minimum show time has passed.
    set_state([&] { splashes_.push_back({middle, t, t}); });
  }
  void set_hovered(bool in) {
    if (hovered_ == in) return;
    set_state([&] { hovered_ = in; });
    // on_hover fires only on a real change and only while enabled; hovered_ is tracked either way.
    if (widget().enabled() && widget().args.on_hover) widget().args.on_hover(in);
  }

  double progress(const Splash& s) const {
    // Fraction of the grow time that has passed since the splash began, held to 0..1.
    return std::clamp(double(elapsed_ - s.start) / InkWell::kSplashGrowUs, 0.0, 1.0);
  }
  std::int64_t fade_start(const Splash& s) const {
    // Fading starts at release, but no sooner than kSplashMinShowUs after the start: a click
    // released 30 ms in fades from 100 ms.
    return std::max(*s.release, s.start + kSplashMinShowUs);
  }
  double opacity(const Splash& s) const {
    if (!s.release) return 1;
    // Falls linearly from 1 to 0 over kSplashFadeUs after fade_start.
    return 1 - std::clamp(double(elapsed_ - fade_start(s)) / InkWell::kSplashFadeUs, 0.0, 1.0);
  }
  void tick(std::int64_t elapsed) {
    elapsed_ = elapsed;
    // A splash is removed once its fade has finished; held splashes are never removed here.
    std::erase_if(splashes_, [this](const Splash& s) {
      return s.release && elapsed_ >= fade_start(s) + InkWell::kSplashFadeUs;
    });
    // Stopping at the last splash ends the frames; the next press or flash restarts the ticker
    // from 0.
    if (splashes_.empty()) ticker_->stop();
    // The rebuild is requested even after stopping, so the last state, with the finished splashes
    // gone, is painted.
    set_state();
  }

  std::unique_ptr<Ticker> ticker_;
  std::int64_t elapsed_ = 0;
  std::vector<Splash> splashes_;
  bool hovered_ = false, focused_ = false, pressed_ = false;
};

}  // namespace

std::unique_ptr<StateBase> InkWell::create_state() const {
  return std::make_unique<InkWellState>();
}

}  // namespace velmora::ui
