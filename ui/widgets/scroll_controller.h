// The scroll offset of one scroll view, shared with whoever moves it. Offsets are clamped to
// 0..max_scroll_extent (clamping physics). Listeners hear every change of the offset. The view
// that shows it attaches itself as the client; a controller without a client keeps its offset
// and reports has_clients() false. Subclasses may add operations of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/animation/animation_controller.h"
#include "ui/foundation/listenable.h"

namespace velmora::ui {

class FrameScheduler;

class ScrollClient {
 public:
  virtual ~ScrollClient() = default;
  virtual void scroll_offset_changed() = 0;
  virtual FrameScheduler* scroll_scheduler() const = 0;
  // The controller is being destroyed while still attached.
  virtual void scroll_controller_gone() = 0;
};

class ScrollController : public ChangeNotifier {
 public:
  explicit ScrollController(double initial_offset = 0) : offset_(initial_offset) {}
  ~ScrollController() override;

  bool has_clients() const { return client_ != nullptr; }
  double offset() const { return offset_; }
  double min_scroll_extent() const { return 0; }
  double max_scroll_extent() const { return max_; }
  double viewport_dimension() const { return viewport_; }

  virtual void jump_to(double offset);
  // Runs to `offset` over the duration along the curve (at once without a client).
  virtual void animate_to(double offset, std::int64_t duration_us, Curve curve = curves::linear);
  bool animating() const { return animation_ && animation_->animating(); }

  // For the scroll view.
  void attach(ScrollClient* client);
  void detach(ScrollClient* client);
  // After layout: the content's extent beyond the viewport and the viewport's size. A shrunk
  // content pulls the offset back inside.
  void apply_metrics(double max_scroll_extent, double viewport_dimension);

 private:
  void set_offset(double v);
  double offset_;
  double max_ = 0, viewport_ = 0;
  bool has_metrics_ = false;
  ScrollClient* client_ = nullptr;
  std::unique_ptr<AnimationController> animation_;
  double from_ = 0, to_ = 0;
  Curve curve_;
};

}  // namespace velmora::ui
