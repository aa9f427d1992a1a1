/*
 * Draws a progress ring. With a value, it draws a butt-capped arc from the top covering that
 * fraction of a turn. Without one, it draws a round-capped arc whose head turns and whose length
 * swells and shrinks, driven by a ticker that the state starts and stops as the value comes and
 * goes.
 */
#include "ui/controls/circular_progress_indicator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "ui/animation/ticker.h"
#include "ui/controls/painted_box.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"

namespace velmora::ui {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

class ProgressState : public State<CircularProgressIndicator> {
 public:
  void init_state() override {
    // Each tick stores the elapsed time and rebuilds, so build recomputes the arc's angles from
    // elapsed_.
    ticker_ = std::make_unique<Ticker>(*context().owner()->scheduler, [this](std::int64_t e) {
      elapsed_ = e;
      set_state();
    });
    sync_ticker();
  }
  // A new widget may add or drop the value, so the ticker is started or stopped to match.
  void did_update_widget(const Widget&) override { sync_ticker(); }
  void dispose() override { ticker_.reset(); }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const ThemeData& theme = Theme::of(context);
    const Color color = a.color.value_or(theme.color_scheme.primary);
    std::optional<Color> track = a.track_color;
    // A determinate ring gets a 20 percent track by default; a spinner gets none unless
    // track_color is set.
    if (!track && a.value) track = color.with_opacity(0.2);

    double start, sweep;
    if (a.value) {
      start = -std::numbers::pi / 2;
      // The value is clamped to 0..1: 0.25 gives a quarter turn starting at -pi/2.
      sweep = std::clamp(*a.value, 0.0, 1.0) * kTau;
    } else {
      // The head runs round; the length swells from a tenth to three quarters and back.
      const double turn = double(elapsed_ % CircularProgressIndicator::kTurnUs) /
                          CircularProgressIndicator::kTurnUs;
      const double breath = double(elapsed_ % CircularProgressIndicator::kBreathUs) /
                            CircularProgressIndicator::kBreathUs;
      const double swell = (1 - std::cos(breath * kTau)) / 2;
      sweep = (0.1 + 0.65 * swell) * kTau;
      // The arc is centred on the head: with swell 0 the sweep is 0.1 turn, and the start sits
      // 0.05 turn behind turn * tau - pi/2.
      start = turn * kTau - std::numbers::pi / 2 - sweep / 2;
    }
    const double stroke = a.stroke_width;
    return make<PaintedBox>({.size = {a.size, a.size}, .painter = [=](Canvas& c, const Rect& r) {
                               // The stroke is taken off the diameter so it stays inside the box:
                               // size 40 with stroke 4 gives radius 18.
                               const double radius = (std::min(r.width(), r.height()) - stroke) / 2;
                               if (radius <= 0) return;
                               if (track)
                                 c.draw_circle(r.center(), radius, Paint::stroke(*track, stroke));
                               if (sweep <= 0) return;
                               Path arc;
                               add_arc(arc, r.center(), radius, start, sweep);
                               Paint p = Paint::stroke(color, stroke);
                               p.stroke_cap = a.value ? StrokeCap::kButt : StrokeCap::kRound;
                               c.draw_path(arc, p);
                             }});
  }

 private:
  void sync_ticker() {
    const bool spin = !widget().args.value;
    if (spin && !ticker_->active()) ticker_->start();
    if (!spin && ticker_->active()) ticker_->stop();
  }
  std::unique_ptr<Ticker> ticker_;
  std::int64_t elapsed_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> CircularProgressIndicator::create_state() const {
  return std::make_unique<ProgressState>();
}

}  // namespace velmora::ui
