/*
 * Builds the settings screen from a stateful widget whose state owns one three-tab controller. The
 * tab bar in the app bar and the page view under it both use that controller, so picking a tab and
 * swiping pages stay in step. The state checks once, in init_state, whether its navigator can pop,
 * and every build uses that answer to add a back button and pick the toolbar height.
 * preferenceWindowPage makes the screen the home of a navigator of its own. defaultHotkeyPage
 * supplies the hotkey tab's page, laid out with PreferenceItem rows.
 */
#include "fragment/preference/preference_content.h"

#include <memory>

#include "component/preference_item.h"
#include "fragment/preference/preference_key.h"
#include "fragment/preference/preference_main.h"
#include "fragment/preference/preference_sync.h"
#include "l10n/app_localizations.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/page_view.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/tab_bar.h"
#include "ui/icons/icon.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {
namespace {

// Takes all the space it is given, so the hotkey tab still has a page of full size when no hotkey
// page builder is supplied.
ui::WidgetPtr emptyPage() {
  return ui::SizedBox::expand();
}

class PreferenceContentState : public ui::State<PreferenceContent> {
 public:
  void init_state() override {
    // The length of 3 has to agree with the three tabs and the three pages built below, because
    // the tab bar and the page view share this controller.
    tabs_ = std::make_unique<ui::TabController>(*context().owner()->scheduler,
                                                ui::TabController::Args{.length = 3});
    // Whether this screen was pushed over another page is fixed when it is made: a dialog
    // opened over it later must not give it a back button.
    canPop_ = ui::Navigator::of(context()).can_pop();
  }

  // Frees the controller that the tab bar and the page view were given through tabs_.get().
  void dispose() override { tabs_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);

    // Each icon is made from the colour the tab bar passes in at build time, so it can follow
    // selected_color and the dimmed unselected colour set below.
    auto tab = [](std::string_view label, ui::IconData icon) {
      return ui::Tab{.text = std::string(label), .icon = [icon](ui::BuildContext&, ui::Color c) {
                       return ui::make<ui::Icon>(
                           {.icon = icon, .size = PreferenceContent::kTabIconSize, .color = c});
                     }};
    };
    ui::BoxDecoration indicator{.gradient = ui::Gradient::linear(
                                    ui::Alignment::center_left(), ui::Alignment::center_right(),
                                    {ui::Color(0xFF1E88E5), ui::Color(0xFF64B5F6)}),
                                .border_radius = ui::BorderRadius::circular(6)};
    auto bar = ui::make<ui::TabBar>({.controller = tabs_.get(),
                                     .tabs = {tab(texts.commonConfig, ui::Icons::settings),
                                              tab(texts.hotkeyConfig, ui::Icons::keyboard),
                                              tab(texts.dataSyncConfig, ui::Icons::folder)},
                                     .selected_color = ui::colors::kWhite,
                                     .unselected_color = theme.hint_color.with_alpha(100),
                                     .indicator = indicator,
                                     .height = PreferenceContent::kTabBarHeight});

    // Stays null when the navigator cannot pop, so the app bar then gets no leading widget.
    ui::WidgetPtr leading;
    if (canPop_) {
      leading = ui::make<ui::IconButton>(
          {.icon = ui::make<ui::Icon>({.icon = ui::Icons::arrow_back}),
           .on_pressed = [this] { ui::Navigator::of(this->context()).pop(); }});
    }
    auto appBar =
        ui::make<ui::AppBar>({.leading = leading,
                              .bottom = bar,
                              .bottom_height = PreferenceContent::kTabBarHeight,
                              .toolbar_height = canPop_ ? PreferenceContent::kPushedToolbarHeight
                                                        : PreferenceContent::kRootToolbarHeight});

    const auto& hotkey = widget().args.hotkey_page;
    // The children are in tab order: common, hotkey, sync. The hotkey builder is called on every
    // build, so a new page widget is made each time.
    auto pages = ui::make<ui::TabBarView>(
        {.controller = tabs_.get(),
         .children = {std::make_shared<PreferenceMain>(), hotkey ? hotkey() : emptyPage(),
                      std::make_shared<PreferenceSync>()}});
    return ui::make<ui::Scaffold>(
        {.app_bar = appBar,
         .body = ui::make<ui::Padding>({ui::EdgeInsets::symmetric(20, 0), pages})});
  }

 private:
  std::unique_ptr<ui::TabController> tabs_;
  bool canPop_ = false;
};

}  // namespace

// Every call of the returned builder makes a new PreferenceKey whose rows become PreferenceItems.
// The row's label, controls and constraints pass through unchanged, and a margin is added.
PreferencePageBuilder defaultHotkeyPage() {
  return [] {
    return ui::make<PreferenceKey>({.rowBuilder = [](PreferenceKeyRow row) {
      return ui::make<PreferenceItem>({.label = std::move(row.label),
                                       .child = std::move(row.child),
                                       .children = std::move(row.children),
                                       .margin = ui::EdgeInsets::symmetric(0, 12),
                                       .label_constraints = row.labelConstraints,
                                       .control_constraints = row.controlConstraints});
    }});
  };
}

std::unique_ptr<ui::StateBase> PreferenceContent::create_state() const {
  return std::make_unique<PreferenceContentState>();
}

ui::WidgetPtr preferenceWindowPage(PreferenceContent::Args args) {
  // Args are copied into the home builder, which makes a new PreferenceContent from them each time
  // the navigator calls it.
  return ui::make<ui::Navigator>(
      {.home = [args](ui::BuildContext&) { return ui::make<PreferenceContent>(args); }});
}

ui::WidgetPtr preferenceWindowPage() {
  // Default Args give the hotkey tab defaultHotkeyPage().
  return preferenceWindowPage(PreferenceContent::Args{});
}

}  // namespace velmora::app
