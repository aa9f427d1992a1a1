// Owns the layout queue of one render tree and the root; tells its client when a new frame is
// wanted and hands post-frame callback requests to it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/rendering/render_box.h"

namespace velmora::ui {

class PipelineOwner {
 public:
  // request_visual_update: schedule a frame. post_frame: run a callback after the current (or
  // next) frame has been painted.
  PipelineOwner(std::function<void()> request_visual_update,
                std::function<void(std::function<void()>)> post_frame);
  ~PipelineOwner();

  void set_root(std::unique_ptr<RenderBox> root);
  RenderBox* root() const { return root_.get(); }
  // Lays out every queued relayout boundary, shallowest first, until nothing is dirty.
  void flush_layout();
  bool has_dirty_layout() const { return !dirty_.empty(); }
  void request_visual_update() {
    if (request_visual_update_) request_visual_update_();
  }
  void add_post_frame_callback(std::function<void()> fn) {
    if (post_frame_) post_frame_(std::move(fn));
  }

 private:
  friend class RenderBox;
  void schedule_layout(RenderBox* box);
  void forget(RenderBox* box);

  std::function<void()> request_visual_update_;
  std::function<void(std::function<void()>)> post_frame_;
  std::unique_ptr<RenderBox> root_;
  std::vector<RenderBox*> dirty_;
};

}  // namespace velmora::ui
