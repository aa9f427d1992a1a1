// The build queue of one UI instance and the instance services elements reach through their
// context (platform, image cache, scheduler, timeline).
#pragma once

#include <functional>
#include <vector>

namespace velmora::ui {

class Element;
class Platform;
class ImageCache;
class FrameScheduler;
class PipelineOwner;
class GestureBinding;
class FocusManager;
class Timeline;

class BuildOwner {
 public:
  explicit BuildOwner(std::function<void()> on_build_scheduled)
      : on_build_scheduled_(std::move(on_build_scheduled)) {}

  void schedule_build_for(Element* e);
  // Rebuilds dirty elements, shallowest first, until none is dirty.
  void build_scope();
  void forget(Element* e);
  bool has_dirty() const { return !dirty_.empty(); }
  bool building() const { return building_; }

  Platform* platform = nullptr;
  ImageCache* images = nullptr;
  FrameScheduler* scheduler = nullptr;
  PipelineOwner* pipeline = nullptr;
  GestureBinding* gestures = nullptr;
  FocusManager* focus = nullptr;
  Timeline* timeline = nullptr;

 private:
  std::function<void()> on_build_scheduled_;
  std::vector<Element*> dirty_;
  bool building_ = false;
};

}  // namespace velmora::ui
