// A ring that shows progress: with a `value` (0..1) an arc of that share of the circle over a
// faint track, starting at the top; without one an arc that spins and breathes for as long as
// the indicator is shown (it stops asking for frames once removed).
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class CircularProgressIndicator : public StatefulWidget {
 public:
  struct Args {
    std::optional<double> value;
    std::optional<Color> color;        // default: the theme's primary colour
    std::optional<Color> track_color;  // default: none while spinning, a faint primary otherwise
    double stroke_width = 4;
    double size = 36;
    Key key;
  };
  explicit CircularProgressIndicator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;

  // One turn of the spinning arc, and one grow-and-shrink of its length.
  static constexpr std::int64_t kTurnUs = 1'400'000;
  static constexpr std::int64_t kBreathUs = 1'333'000;
};

}  // namespace velmora::ui
