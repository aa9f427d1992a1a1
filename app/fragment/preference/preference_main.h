#pragma once

#include "ui/widgets/framework.h"

namespace velmora::app {

// The general settings tab: integration, sound and status icon flags, the history clean-up
// settings and "Remove all". It fetches the "system" section when it is created and sends it
// back whole when it is disposed with a change. Needs a DataBridgeScope and a Navigator above.
class PreferenceMain : public ui::StatefulWidget {
 public:
  struct Args {
    ui::Key key;
  };
  PreferenceMain() = default;
  explicit PreferenceMain(Args a) : ui::StatefulWidget(a.key) {}
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
