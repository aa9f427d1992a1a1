#include "ui/rendering/pipeline_owner.h"

#include <algorithm>

namespace velmora::ui {

PipelineOwner::PipelineOwner(std::function<void()> request_visual_update,
                             std::function<void(std::function<void()>)> post_frame)
    : request_visual_update_(std::move(request_visual_update)),
      post_frame_(std::move(post_frame)) {}

PipelineOwner::~PipelineOwner() {
  if (root_) root_->detach();
  root_.reset();
}

void PipelineOwner::set_root(std::unique_ptr<RenderBox> root) {
  if (root_) root_->detach();
  root_ = std::move(root);
  if (root_) {
    root_->attach(this);
    request_visual_update();
  }
}

void PipelineOwner::schedule_layout(RenderBox* box) {
  if (std::find(dirty_.begin(), dirty_.end(), box) == dirty_.end()) dirty_.push_back(box);
}

void PipelineOwner::forget(RenderBox* box) {
  std::erase(dirty_, box);
}

void PipelineOwner::flush_layout() {
  while (!dirty_.empty()) {
    std::vector<RenderBox*> batch;
    batch.swap(dirty_);
    std::sort(batch.begin(), batch.end(),
              [](RenderBox* a, RenderBox* b) { return a->depth() < b->depth(); });
    for (RenderBox* b : batch) {
      // A box laid out by an earlier entry of the batch is clean by now; one that was removed
      // from the tree has been forgotten.
      if (b->owner() == this && b->needs_layout()) b->layout_from_owner();
    }
  }
}

}  // namespace velmora::ui
