#pragma once

#include <functional>
#include <memory>

#include "fragment/about/package_info.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The first-run guide's page. It writes the default of every setting that is missing, greets the
// user with the product, its open-close hotkey and its version, opens the settings screen inside
// the window once those defaults are written, and "Start" ends the first run by closing the
// window.
class GuideFragment : public ui::StatefulWidget {
 public:
  struct Args {
    PackageInfoSource packageInfo;
    // The settings screen that "Preferences" pushes as the window's second page.
    std::function<ui::WidgetPtr()> preferences;
    ui::Key key;
  };
  explicit GuideFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// The program's settings screen, as the guide pushes it.
ui::WidgetPtr guidePreferenceScreen();

// The page for the route "guide" inside a navigator of its own (for the settings screen).
ui::WidgetPtr makeGuideFragment(PackageInfoSource packageInfo,
                                std::function<ui::WidgetPtr()> preferences = guidePreferenceScreen);

}  // namespace velmora::app
