// A pressable area that answers with ink: a splash that grows from where it was pressed and
// fades when released, and translucent overlays while hovered, focused or held down. It also
// takes the keyboard focus (when allowed) and, while focused, treats Enter and Space as a tap.
// Without any callback it is disabled: no ink, no cursor, no focus.
#pragma once

#include <functional>
#include <optional>

#include "ui/gestures/recognizer.h"
#include "ui/painting/border_radius.h"
#include "ui/painting/color.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

enum class InkShape { kRectangle, kCircle };

class InkWell : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr child;
    std::function<void()> on_tap;
    std::function<void(const PointerDetails&)> on_tap_down;
    std::function<void()> on_double_tap;
    std::function<void()> on_long_press;
    std::function<void()> on_secondary_tap;
    std::function<void(const PointerDetails&)> on_secondary_tap_down, on_secondary_tap_up;
    std::function<void(bool)> on_hover;         // the pointer entered (true) or left
    std::function<void(bool)> on_focus_change;  // the focus came (true) or went
    bool enabled = true;                        // false disables it even with callbacks
    // Overlays take this shape and splashes are clipped to it; a circle is centred in the box.
    InkShape shape = InkShape::kRectangle;
    BorderRadius border_radius;    // of the rectangle
    std::optional<double> radius;  // of a full splash; default: it reaches the farthest corner
    std::optional<Color> splash_color, highlight_color, hover_color, focus_color;
    std::optional<int> mouse_cursor;  // vui_cursor; default: the hand while enabled
    // Null: a node of its own. A given node takes the flags below (it can request the focus
    // and Tab visits it only while the ink is enabled and `can_request_focus`).
    FocusNode* focus_node = nullptr;
    bool autofocus = false;
    bool can_request_focus = true;  // false: never takes the focus (and Tab skips it)
    bool activate_on_keys = true;   // Enter and Space tap it while it has the focus
    Key key;
  };
  explicit InkWell(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  bool enabled() const {
    return args.enabled &&
           (args.on_tap || args.on_double_tap || args.on_long_press || args.on_secondary_tap ||
            args.on_secondary_tap_down || args.on_secondary_tap_up || args.on_tap_down);
  }
  std::unique_ptr<StateBase> create_state() const override;

  // How long a splash takes to reach its full radius, and to fade once released.
  static constexpr std::int64_t kSplashGrowUs = 300'000;
  static constexpr std::int64_t kSplashFadeUs = 250'000;
};

}  // namespace velmora::ui
