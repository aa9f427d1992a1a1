// Describes its child to assistive technology (see RenderSemantics).
#pragma once

#include <string>

#include "ui/rendering/render_semantics.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// Writes the label and the image flag into the render object's data when it is created and again
// on every update, so changed arguments always reach it.
class Semantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::string label;
    bool image = false;
    WidgetPtr child;
    Key key;
  };
  explicit Semantics(Args a) : SingleChildRenderObjectWidget(a.key, a.child), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& c) const override {
    auto r = std::make_unique<RenderSemantics>();
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(BuildContext&, RenderBox& box) const override {
    static_cast<RenderSemantics&>(box).data = {args.label, args.image};
  }
};

}  // namespace velmora::ui
