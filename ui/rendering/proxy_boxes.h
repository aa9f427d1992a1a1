// Single-child boxes that pass layout through with a twist: extra constraints, a ratio, the
// child's intrinsic width, opacity, clips, transforms, pointer listening, offstage, and the
// layout-time builder hook.
#pragma once

#include <functional>
#include <optional>

#include "ui/foundation/geometry.h"
#include "ui/painting/alignment.h"
#include "ui/painting/border_radius.h"
#include "ui/rendering/pointer_event.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

// Lays the child out within `additional` kept inside the incoming constraints (sized and
// constrained boxes).
class RenderConstrainedBox : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additional) : additional_(additional) {}
  void set_additional_constraints(const BoxConstraints& c);
  const BoxConstraints& additional_constraints() const { return additional_; }

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  BoxConstraints additional_;
};

// Sizes itself to width / height == ratio within the constraints; the child is made tight.
class RenderAspectRatio : public RenderProxyBox {
 public:
  explicit RenderAspectRatio(double ratio) : ratio_(ratio) {}
  void set_aspect_ratio(double r);

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override { return apply(c); }
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override { return compute_min_intrinsic_width(h); }
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override { return compute_min_intrinsic_height(w); }

 private:
  Size apply(const BoxConstraints& c) const;
  double ratio_;
};

// Sizes the child to its maximum intrinsic width (rounded up to step_width when given).
class RenderIntrinsicWidth : public RenderProxyBox {
 public:
  explicit RenderIntrinsicWidth(std::optional<double> step_width = {},
                                std::optional<double> step_height = {})
      : step_width_(step_width), step_height_(step_height) {}
  void set_steps(std::optional<double> w, std::optional<double> h);

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override { return compute_max_intrinsic_width(h); }
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  BoxConstraints child_constraints(const BoxConstraints& c);
  std::optional<double> step_width_, step_height_;
};

class RenderOpacity : public RenderProxyBox {
 public:
  explicit RenderOpacity(double opacity) : opacity_(opacity) {}
  void set_opacity(double o);
  double opacity() const { return opacity_; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  double opacity_;
};

class RenderClipRect : public RenderProxyBox {
 public:
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hit_test_children(HitTestResult& result, Offset position) override;
};

class RenderClipRRect : public RenderProxyBox {
 public:
  explicit RenderClipRRect(BorderRadius radius) : radius_(radius) {}
  void set_border_radius(const BorderRadius& r);
  void paint(PaintingContext& context, Offset offset) override;

 private:
  BorderRadius radius_;
};

// Paints (and hit-tests) the child through a transform about `alignment` of the box (centre by
// default); layout is untouched.
class RenderTransform : public RenderProxyBox {
 public:
  explicit RenderTransform(Matrix m, std::optional<Alignment> alignment = Alignment::center())
      : transform_(m), alignment_(alignment) {}
  void set_transform(const Matrix& m);
  void set_alignment(std::optional<Alignment> a);
  void paint(PaintingContext& context, Offset offset) override;
  void apply_paint_transform(const RenderBox& child, Matrix& m) const override;

 protected:
  bool hit_test_children(HitTestResult& result, Offset position) override;

 private:
  Matrix effective() const;
  Matrix transform_;
  std::optional<Alignment> alignment_;
};

// Calls back on pointer events that hit it (or its child).
class RenderPointerListener : public RenderProxyBox {
 public:
  enum class Behavior { kDeferToChild, kOpaque, kTranslucent };
  std::function<void(const PointerEvent&, Offset)> on_event;
  Behavior behavior = Behavior::kDeferToChild;
  void handle_event(const PointerEvent& event, Offset local) override {
    if (on_event) on_event(event, local);
  }

 protected:
  bool hit_test_self(Offset) override { return behavior != Behavior::kDeferToChild; }
};

// Lays the child out but takes no space, paints nothing and is not hit.
class RenderOffstage : public RenderProxyBox {
 public:
  explicit RenderOffstage(bool offstage) : offstage_(offstage) {}
  void set_offstage(bool o);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override {
    return offstage_ ? 0 : RenderProxyBox::compute_min_intrinsic_width(h);
  }
  double compute_max_intrinsic_width(double h) override {
    return offstage_ ? 0 : RenderProxyBox::compute_max_intrinsic_width(h);
  }
  double compute_min_intrinsic_height(double w) override {
    return offstage_ ? 0 : RenderProxyBox::compute_min_intrinsic_height(w);
  }
  double compute_max_intrinsic_height(double w) override {
    return offstage_ ? 0 : RenderProxyBox::compute_max_intrinsic_height(w);
  }
  bool hit_test_children(HitTestResult& result, Offset position) override {
    return !offstage_ && RenderProxyBox::hit_test_children(result, position);
  }

 private:
  bool offstage_;
};

// Runs `callback` with the incoming constraints during layout (before the child is laid out),
// so a builder can make its child from them. Dry layout and intrinsics are not supported: the
// child does not exist before layout.
class RenderLayoutBuilderBox : public RenderProxyBox {
 public:
  std::function<void(const BoxConstraints&)> callback;
  // Forces the callback to run at the next layout even with unchanged constraints.
  void mark_needs_build() {
    needs_build_ = true;
    mark_needs_layout();
  }

 protected:
  void perform_layout() override;

 private:
  bool needs_build_ = true;
  std::optional<BoxConstraints> built_for_;
};

}  // namespace velmora::ui
