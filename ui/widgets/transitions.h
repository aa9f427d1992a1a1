// Widgets that follow an animation: a builder that rebuilds on every tick, fade, slide (in
// units of the child's own size) and scale transitions, and AnimatedOpacity, which runs from
// its current opacity to a new one whenever the widget's target changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/animation/animation_controller.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class AnimatedBuilder : public StatefulWidget {
 public:
  struct Args {
    Listenable* animation = nullptr;
    std::function<WidgetPtr(BuildContext&)> builder;
    Key key;
  };
  explicit AnimatedBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

// The value of an animation after a curve, for the transitions.
struct CurvedAnimation {
  AnimationController* parent = nullptr;
  Curve curve = curves::linear;
  double value() const { return parent ? curve(parent->normalized()) : 0; }
};

WidgetPtr fade_transition(CurvedAnimation opacity, WidgetPtr child);
// Moves the child by Tween(begin, end) at the animation's value, in child sizes.
WidgetPtr slide_transition(CurvedAnimation position, Offset begin, Offset end, WidgetPtr child);
WidgetPtr scale_transition(CurvedAnimation scale, double begin, double end, WidgetPtr child);

// Paints and hit-tests the child moved by a fraction of its size.
class RenderFractionalTranslation : public RenderProxyBox {
 public:
  explicit RenderFractionalTranslation(Offset f) : fraction_(f) {}
  void set_fraction(Offset f);
  Offset fraction() const { return fraction_; }
  void paint(PaintingContext& context, Offset offset) override;
  void apply_paint_transform(const RenderBox& child, Matrix& m) const override;

 protected:
  bool hit_test_children(HitTestResult& result, Offset position) override;

 private:
  Offset shift() const { return {fraction_.dx * size().width, fraction_.dy * size().height}; }
  Offset fraction_;
};

// Grows or shrinks to its child's size over the duration (clipping the child meanwhile).
class RenderAnimatedSize : public RenderProxyBox {
 public:
  RenderAnimatedSize(FrameScheduler& scheduler, std::int64_t duration_us, Curve curve);
  void set_animation(std::int64_t duration_us, Curve curve);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;

 private:
  AnimationController controller_;
  Curve curve_;
  std::optional<Size> from_, to_;
};

class AnimatedSize : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::int64_t duration_us = 200'000;
    Curve curve = curves::linear;
    WidgetPtr child;
    Key key;
  };
  explicit AnimatedSize(Args a)
      : SingleChildRenderObjectWidget(a.key, a.child), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& c) const override;
  void update_render_object(BuildContext& c, RenderBox& r) const override;
};

// Cross-fades to a new child whenever the child's type or key changes; the old one fades out
// over the same duration and is then dropped.
class AnimatedSwitcher : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr child;
    std::int64_t duration_us = 200'000;
    Curve curve = curves::linear;
    Key key;
  };
  explicit AnimatedSwitcher(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

class AnimatedOpacity : public StatefulWidget {
 public:
  struct Args {
    double opacity = 1;
    std::int64_t duration_us = 200'000;
    Curve curve = curves::linear;
    WidgetPtr child;
    Key key;
  };
  explicit AnimatedOpacity(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
