// Widgets that paint or change painting: decorations, containers, clips, opacity, transforms,
// and the pointer listener.
#pragma once

#include <functional>
#include <optional>

#include "ui/painting/box_decoration.h"
#include "ui/rendering/proxy_boxes.h"
#include "ui/rendering/render_decorated_box.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// Paints a decoration; a decoration image is resolved through the instance's image cache.
class DecoratedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BoxDecoration decoration;
    // By default the decoration is painted as a background.
    DecorationPosition position = DecorationPosition::kBackground;
    WidgetPtr child;
    Key key;
  };
  explicit DecoratedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        decoration(std::move(a.decoration)),
        position(a.position) {}
  BoxDecoration decoration;
  DecorationPosition position;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

// Padding, decoration, size constraints, alignment and margin in one widget.
class Container : public StatelessWidget {
 public:
  // Container::build turns each set field into its own wrapping widget; unset fields add nothing.
  struct Args {
    WidgetPtr child;
    std::optional<Alignment> alignment;
    std::optional<EdgeInsets> padding;
    // Used only when decoration is unset.
    std::optional<Color> color;
    std::optional<BoxDecoration> decoration;
    // Made into tight constraints, combined with `constraints` when both are set.
    std::optional<double> width, height;
    std::optional<BoxConstraints> constraints;
    std::optional<EdgeInsets> margin;
    // Has no effect unless the decoration has a border radius.
    bool clip = false;  // clip the content to the decoration's rounded shape
    Key key;
  };
  explicit Container(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class ClipRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    WidgetPtr child;
    Key key;
  };
  explicit ClipRect(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)) {}
  // Has no settings, so there is nothing to update on rebuild.
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderClipRect>();
  }
};

class ClipRRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    BorderRadius border_radius;
    WidgetPtr child;
    Key key;
  };
  explicit ClipRRect(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        radius(a.border_radius) {}
  BorderRadius radius;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderClipRRect>(radius);
  }
  // Passes a changed radius to the existing render object on rebuild instead of creating a new
  // one.
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderClipRRect&>(r).set_border_radius(radius);
  }
};

class Opacity : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // 1 leaves the child as it is; the popup menu passes 0.38 for disabled items.
    double opacity = 1;
    WidgetPtr child;
    Key key;
  };
  explicit Opacity(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), opacity(a.opacity) {}
  double opacity;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderOpacity>(opacity);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderOpacity&>(r).set_opacity(opacity);
  }
};

class Transform : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Matrix transform;
    // Defaults to the centre; an empty value is passed to the render object unchanged.
    std::optional<Alignment> alignment = Alignment::center();
    WidgetPtr child;
    Key key;
  };
  explicit Transform(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        transform(a.transform),
        alignment(a.alignment) {}
  Matrix transform;
  std::optional<Alignment> alignment;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderTransform>(transform, alignment);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    auto& t = static_cast<RenderTransform&>(r);
    t.set_transform(transform);
    t.set_alignment(alignment);
  }
};

// Receives the raw pointer events that hit it (positions in its own coordinates).
class Listener : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::function<void(const PointerEvent&, Offset)> on_event;
    // By default a hit is decided by the child; the dialog barrier and menu rows pass kOpaque
    // instead.
    RenderPointerListener::Behavior behavior = RenderPointerListener::Behavior::kDeferToChild;
    WidgetPtr child;
    Key key;
  };
  explicit Listener(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        on_event(std::move(a.on_event)),
        behavior(a.behavior) {}
  std::function<void(const PointerEvent&, Offset)> on_event;
  RenderPointerListener::Behavior behavior;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& c) const override {
    auto r = std::make_unique<RenderPointerListener>();
    // Creation reuses update_render_object, so both paths set the same fields.
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    auto& l = static_cast<RenderPointerListener&>(r);
    // The callback and behaviour are copied onto the render object on every rebuild.
    l.on_event = on_event;
    l.behavior = behavior;
  }
};

}  // namespace velmora::ui
