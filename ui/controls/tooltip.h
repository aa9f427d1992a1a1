// A short text that appears near its child once the mouse has rested over the child for a
// moment, in an entry of the nearest overlay (so it is drawn above everything), below the child
// when it fits in the window and above it otherwise. Leaving the child or pressing on it hides
// it; a press keeps it away until the pointer leaves and comes back.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::ui {

class Tooltip : public StatefulWidget {
 public:
  struct Args {
    std::string message;
    WidgetPtr child;
    std::int64_t wait_us = 500'000;  // rest before it shows
    double gap = 4;                  // between the child's edge and the tooltip
    bool prefer_below = true;
    Key key;
  };
  explicit Tooltip(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
