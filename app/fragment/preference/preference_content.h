#pragma once

#include <functional>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The settings screen: an app bar with the tabs "Common config", "Hotkey config" and "Data sync
// config" over their pages (PreferenceMain, the hotkey page, PreferenceSync). Pushed onto a
// navigator (the guide does so) it has a back button; as the first page of its navigator (the
// preferences window) it has none and a low toolbar. Needs a DataBridgeScope and a Navigator
// above.
using PreferencePageBuilder = std::function<ui::WidgetPtr()>;

// The program's hotkey page, as far as the program has it.
PreferencePageBuilder defaultHotkeyPage();

class PreferenceContent : public ui::StatefulWidget {
 public:
  using PageBuilder = PreferencePageBuilder;
  struct Args {
    // The hotkey tab's page; none: an empty page.
    PageBuilder hotkey_page = defaultHotkeyPage();
    ui::Key key;
  };
  PreferenceContent() : PreferenceContent(Args{}) {}
  explicit PreferenceContent(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  static constexpr double kRootToolbarHeight = 20;
  static constexpr double kPushedToolbarHeight = 56;
  static constexpr double kTabIconSize = 34;
  static constexpr double kTabBarHeight = 72;
};

// The page of the preferences window (route "preference"): the settings screen as the first page
// of a navigator of its own, on which its dialogs open.
ui::WidgetPtr preferenceWindowPage(PreferenceContent::Args args);
ui::WidgetPtr preferenceWindowPage();

}  // namespace velmora::app
