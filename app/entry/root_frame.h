#pragma once

#include "ui/widgets/framework.h"

namespace velmora::app {

// What both roots put around their page on every build: nothing at all while the window is 1
// logical pixel wide or high or less (the host creates the primary window at 1 by 1 before it
// places it); else the shared theme, the icon fonts, the program's texts in the UI language,
// scrolling by drag with every pointer kind, and the window's media settings without text
// scaling.
class RootFrame : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit RootFrame(Args a) : ui::StatelessWidget(std::move(a.key)), child(std::move(a.child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
