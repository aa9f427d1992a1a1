// One UI instance: everything a window's UI program owns (platform face, build and pipeline
// owners, render view, frame scheduler, image cache, loggers). The frame pipeline is
// build -> layout -> paint -> present, driven by the engine through the vui_app callbacks
// (on_frame with the frame's canvas).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/editing/text_input_client.h"
#include "ui/foundation/logger.h"
#include "ui/foundation/timeline.h"
#include "ui/gestures/gesture_binding.h"
#include "ui/gestures/mouse_tracker.h"
#include "ui/painting/canvas.h"
#include "ui/painting/image_cache.h"
#include "ui/painting/platform.h"
#include "ui/rendering/hit_test.h"
#include "ui/rendering/pipeline_owner.h"
#include "ui/rendering/pointer_event.h"
#include "ui/rendering/render_view.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

class UiInstance {
 public:
  // Throws UiError when the table is unusable.
  explicit UiInstance(const vui_platform* table);
  // For an entry routine: makes an instance showing `app` and registers its callbacks with the
  // engine (set_app); the engine's destroy callback deletes it. Null when the table is unusable
  // or refuses the callbacks.
  static UiInstance* start(const vui_platform* table, WidgetPtr app);
  ~UiInstance();
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  // Shows `app` (wrapped in a MediaQuery of the window metrics) from the next frame on.
  void run_app(WidgetPtr app);

  // One whole frame onto `canvas`. Never throws: a toolkit error is logged as severe and the
  // frame ends early.
  void draw_frame(std::int64_t frame_time_us, vui_canvas* canvas);
  // The phases, for benchmarks and tests.
  void build();
  void layout();
  void paint(vui_canvas* canvas);
  void present();

  void handle_metrics_changed();
  // Routes a pointer event to the boxes under it (deepest first), then to the gesture
  // recognizers following it, and updates hover regions.
  void handle_pointer(const PointerEvent& event);
  HitTestResult hit_test(Offset position);
  // Sends a key event to the focused node (bubbling); true when handled.
  bool handle_key(const KeyEvent& event);
  // Hands an input method event to the editable text that owns the primary focus; false when
  // none does.
  bool handle_ime(const ImeEvent& event);

  // Callbacks for the engine; their app_ctx is this instance.
  vui_app app_table();

  Platform& platform() { return platform_; }
  BuildOwner& build_owner() { return build_owner_; }
  PipelineOwner& pipeline() { return pipeline_; }
  FrameScheduler& scheduler() { return scheduler_; }
  ImageCache& images() { return images_; }
  GestureBinding& gestures() { return gestures_; }
  MouseTracker& mouse() { return mouse_; }
  FocusManager& focus() { return focus_; }
  // Off until a sink is set.
  Timeline& timeline() { return timeline_; }
  RenderView& render_view() { return *view_; }
  Element* root_element() const;
  MediaQueryData media_query_data() const;
  // A logger whose records go to the platform's log.
  Logger logger(std::string name, LogLevel threshold = LogLevel::kInfo) const;
  const std::shared_ptr<LogSink>& log_sink() const { return sink_; }

 private:
  class RootElement;
  void report(const std::exception& e);

  Platform platform_;
  std::shared_ptr<LogSink> sink_;
  FrameScheduler scheduler_;
  ImageCache images_;
  PipelineOwner pipeline_;
  BuildOwner build_owner_;
  GestureBinding gestures_;
  MouseTracker mouse_;
  FocusManager focus_;
  Timeline timeline_;
  RenderView* view_ = nullptr;
  std::unique_ptr<RootElement> root_;
  WidgetPtr app_;
  // Boxes under each pressed pointer, so moves and the release go where the press went.
  std::map<int, HitTestResult> down_targets_;
};

}  // namespace velmora::ui
