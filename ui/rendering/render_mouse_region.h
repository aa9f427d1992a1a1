// A hover region: tells when a mouse enters, moves over and leaves it, and names the cursor
// shown over it. The annotation outlives the box only as long as the tracker still refers to it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/rendering/pointer_event.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

struct MouseRegionAnnotation {
  std::function<void(const PointerEvent&)> on_enter, on_exit, on_hover;
  std::optional<int> cursor;  // vui_cursor; none: whatever is below decides
  const RenderBox* box = nullptr;
};

class RenderMouseRegion : public RenderProxyBox {
 public:
  RenderMouseRegion() : annotation_(std::make_shared<MouseRegionAnnotation>()) {
    annotation_->box = this;
  }
  ~RenderMouseRegion() override { annotation_->box = nullptr; }
  MouseRegionAnnotation& annotation() { return *annotation_; }
  const std::shared_ptr<MouseRegionAnnotation>& shared_annotation() const { return annotation_; }
  bool opaque = true;  // hit even where no child is
  std::optional<int> cursor_at(Offset) override { return annotation_->cursor; }

 protected:
  bool hit_test_self(Offset) override { return opaque; }

 private:
  std::shared_ptr<MouseRegionAnnotation> annotation_;
};

}  // namespace velmora::ui
