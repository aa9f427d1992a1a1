// A UI instance on the headless platform, pumped frame by frame.
#pragma once

#include <functional>
#include <memory>

#include "ui/headless/headless_platform.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/ui_instance.h"

namespace velmora::ui::testing {

class TestUi {
 public:
  explicit TestUi(Size window = {800, 600}) : platform(window), ui(platform.table()) {}

  // Shows `app` and draws one frame.
  void pump(WidgetPtr app) {
    ui.run_app(std::move(app));
    frame();
  }
  // Draws one frame onto a fresh recording.
  void frame() {
    platform.advance(16000);
    ui.draw_frame(platform.now_us(), platform.begin_recording());
  }

  // A pointer event from the platform (mouse unless told otherwise), at the clock's time.
  void pointer(PointerPhase phase, Offset at, std::uint32_t buttons = 0, int id = 1,
               PointerDevice device = PointerDevice::kMouse, Offset scroll = {}) {
    PointerEvent e;
    e.phase = phase;
    e.device = device;
    e.pointer = id;
    e.buttons = buttons;
    e.position = at;
    e.scroll_delta = scroll;
    e.time_us = platform.now_us();
    ui.handle_pointer(e);
  }
  // A press and release of `buttons` at one place.
  void click(Offset at, std::uint32_t buttons = 1) {
    pointer(PointerPhase::kDown, at, buttons);
    pointer(PointerPhase::kUp, at, 0);
  }
  // Moves the virtual clock (timers fire) without drawing.
  void wait_us(std::int64_t us) { platform.advance(us); }

  headless::HeadlessPlatform platform;
  UiInstance ui;
};

// Every box of type T in the render tree under `root`, in paint order.
template <typename T>
std::vector<T*> find_boxes(RenderBox& root) {
  std::vector<T*> out;
  std::function<void(RenderBox&)> walk = [&](RenderBox& b) {
    if (auto* t = dynamic_cast<T*>(&b)) out.push_back(t);
    b.visit_children(walk);
  };
  walk(root);
  return out;
}

// A box of a fixed natural size (optionally with a baseline) for layout tables.
class FixedBox : public RenderBox {
 public:
  explicit FixedBox(Size s, std::optional<double> baseline = {})
      : natural_(s), baseline_(baseline) {}
  int layouts = 0;

 protected:
  void perform_layout() override {
    ++layouts;
    set_size(constraints().constrain(natural_));
  }
  Size compute_dry_layout(const BoxConstraints& c) override { return c.constrain(natural_); }
  double compute_min_intrinsic_width(double) override { return natural_.width; }
  double compute_max_intrinsic_width(double) override { return natural_.width; }
  double compute_min_intrinsic_height(double) override { return natural_.height; }
  double compute_max_intrinsic_height(double) override { return natural_.height; }
  std::optional<double> compute_distance_to_actual_baseline(TextBaseline) override {
    return baseline_;
  }
  bool hit_test_self(Offset) override { return true; }

 private:
  Size natural_;
  std::optional<double> baseline_;
};

// The first state of type T below `element` (itself included), in tree order; null when none.
template <typename T>
T* find_state(Element* element) {
  if (!element) return nullptr;
  if (auto* stateful = dynamic_cast<StatefulElement*>(element)) {
    if (auto* state = dynamic_cast<T*>(&stateful->state())) return state;
  }
  T* found = nullptr;
  element->visit_children([&](Element& child) {
    if (!found) found = find_state<T>(&child);
  });
  return found;
}

}  // namespace velmora::ui::testing
