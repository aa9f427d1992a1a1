// The root of a render tree: exactly the window's logical size, its child laid out tightly.
#pragma once

#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

class RenderView : public RenderProxyBox {
 public:
  explicit RenderView(Size size) : configured_(size) {}
  void set_configured_size(Size s) {
    if (s == configured_) return;
    configured_ = s;
    mark_needs_layout();
  }
  Size configured_size() const { return configured_; }
  // Lays the tree out at the configured size (the root has no parent to do it).
  void layout_root() { layout(BoxConstraints::tight(configured_)); }
  // The UI goes away: the tree below is destroyed in one pass, without being detached from the
  // pipeline first (each box leaves it as it is destroyed) and without asking for a layout.
  void destroy_tree() { child_.reset(); }

 protected:
  void perform_layout() override {
    set_size(configured_);
    if (child_) child_->layout(BoxConstraints::tight(configured_));
  }
  bool hit_test_self(Offset) override { return true; }

 private:
  Size configured_;
};

}  // namespace velmora::ui
