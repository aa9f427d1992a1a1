/*
 * Builds the first-run guide page. When it starts, it asks the host to fill in the missing system,
 * sync and hotkey settings, all three at once. resetsPending_ counts the answers still
 * outstanding, and the Preferences button has no handler until all three have come back. The
 * hotkey reset's result and later "hotkeyChanged" window events go to reloadKeys, which sets the
 * open-close keys shown in the chip. A shared alive_ flag, cleared in dispose, makes answers that
 * arrive after the page is gone do nothing. makeGuideFragment wraps the page in its own navigator
 * so that Preferences can push the settings screen over the guide.
 */
#include "fragment/guide/guide_fragment.h"

#include <optional>
#include <string>
#include <vector>

#include "ext/key_ext.h"
#include "ext/preference_keys.h"
#include "fragment/about/about_fragment.h"
#include "fragment/preference/preference_content.h"
#include "fragment/preference/setting_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/text_button.h"
#include "ui/painting/color.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// The style is taken by value, so the theme's own style is left unchanged.
ui::TextStyle withWeight(ui::TextStyle style, ui::FontWeight weight) {
  style.font_weight = weight;
  return style;
}

class GuideFragmentState : public ui::State<GuideFragment> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    const WindowManager wm = bridge_->windowManager();
    // Every step starts at once; none waits for another.
    if (widget().args.packageInfo) {
      // This runs only when a source was given. Otherwise info_ stays empty and the version line
      // is built from none.
      widget().args.packageInfo().then([this, alive = alive_](const PackageInfo& info) {
        if (*alive) set_state([&] { info_ = info; });
      });
    }
    // Only missing settings get their defaults: a user whose first-run marker went keeps
    // every value, a switched-off hotkey included.
    auto answered = [this, alive = alive_] {
      // Every answer lowers the count by one, success or failure. Starting at 3, the third answer
      // brings it to 0, and the rebuild gives Preferences its handler.
      if (*alive) set_state([this] { --resetsPending_; });
    };
    // The outcome is ignored, so a failed reset still counts as answered and cannot keep the
    // button disabled.
    WindowSettingExt::resetSystemSetting(wm, false).onComplete(
        [answered](const Pending<bool>::Outcome&) { answered(); });
    WindowSettingExt::resetSyncSetting(wm, false).onComplete(
        [answered](const Pending<bool>::Outcome&) { answered(); });
    // Unlike the other two resets, this one's outcome carries the hotkey section, which is shown
    // without asking the host again.
    WindowSettingExt::resetHotkeySetting(wm, {.force = false, .fillEmpty = false})
        .onComplete([this, alive = alive_, answered](const Pending<PreferenceMap>::Outcome& o) {
          // Index 0 holds the section. Any other outcome leaves the shown keys unchanged, but the
          // answer is still counted.
          if (*alive && o.index() == 0) reloadKeys(std::get<0>(o));
          answered();
        });
    // Other window events, such as "preferenceChanged", are ignored. The event carries no section,
    // so reloadKeys fetches one.
    windowEventCancel_ = wm.listenWindow([this](const std::string& event) {
      if (event == "hotkeyChanged") reloadKeys(std::nullopt);
    });
  }

  // The flag is cleared first, so host answers still in flight do nothing from now on. The window
  // listener is then cancelled.
  void dispose() override {
    *alive_ = false;
    if (windowEventCancel_) windowEventCancel_();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::Color primary = theme.color_scheme.primary;
    // When displayName gives none, the chip shows empty text.
    const ui::WidgetPtr hotkey = ui::make<ui::Container>(
        {.child = ui::text(KeyListExt::displayName(openClose_).value_or(""),
                           ui::TextStyle{.color = primary, .font_weight = ui::FontWeight::w500()}),
         .padding = ui::EdgeInsets::symmetric(8, 2),
         .decoration = ui::BoxDecoration{.color = primary.with_alpha(25),
                                         .border_radius = ui::BorderRadius::circular(4)},
         .margin = ui::EdgeInsets::symmetric(8, 0)});
    const ui::WidgetPtr hotkeyRow = ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::symmetric(0, 40),
         .child = ui::row(
             {.children = {ui::make<ui::Opacity>({.opacity = 0.6,
                                                  .child = ui::text(std::string(texts.hotkey),
                                                                    theme.text_theme.label_small)}),
                           hotkey,
                           // The settings screen waits for the resets: it would load the
                           // sections before them and save its older copy over them.
                           ui::make<ui::TextButton>(
                               {.child = ui::text(std::string(texts.preferences)),
                                .on_pressed = resetsPending_ > 0 ? std::function<void()>{}
                                                                 : [this] { openPreferences(); },
                                .text_style = theme.text_theme.label_small})},
              .main_axis_size = ui::MainAxisSize::kMin,
              .cross_axis_alignment = ui::CrossAxisAlignment::kBaseline})});
    // Start only calls hideWindow on the host; nothing else on this page changes.
    const ui::WidgetPtr greeting = ui::column(
        {.children = {productLogo(),
                      ui::text(std::string(texts.appName),
                               withWeight(theme.text_theme.headline_large, ui::FontWeight::w100())),
                      ui::make<ui::Opacity>(
                          {.opacity = 0.6,
                           .child = ui::text(
                               std::string(texts.toolToEnhanceYourPasteboard),
                               withWeight(theme.text_theme.label_large, ui::FontWeight::w100()))}),
                      hotkeyRow,
                      ui::make<ui::FilledButton>(
                          {.child = ui::text(std::string(texts.start)),
                           .on_pressed = [this] { bridge_->windowManager().hideWindow(); }})},
         .main_axis_size = ui::MainAxisSize::kMin});
    // The version line is built on every frame, before info_ arrives too, when versionLine
    // receives an empty optional.
    return ui::make<ui::Scaffold>(
        {.body = ui::center(greeting),
         .bottom_bar = ui::make<ui::Padding>(
             {.padding = ui::EdgeInsets::all(12),
              .child =
                  ui::center(ui::text(versionLine(info_), withWeight(theme.text_theme.body_medium,
                                                                     ui::FontWeight::w100())))}),
         .background_color = ui::colors::kWhite});
  }

 private:
  // Without a section the host is asked for it; a missing section or key shows no hotkey.
  void reloadKeys(std::optional<PreferenceMap> section) {
    // This comes from the hotkeyChanged listener. The fetch answers later, so the alive check
    // guards the reply.
    if (!section) {
      bridge_->windowManager().getHotkeyPreference().then(
          [this, alive = alive_](const std::optional<PreferenceMap>& fetched) {
            if (*alive) showKeys(fetched);
          });
      return;
    }
    // A section from the reset is shown at once, with no round trip to the host.
    showKeys(section);
  }

  // A missing section and a missing open-close key both give an empty list, which clears whatever
  // was shown before.
  void showKeys(const std::optional<PreferenceMap>& section) {
    std::vector<InputKey> keys;
    if (section) {
      auto it = section->find(std::string(keyText(HotkeyPreferenceKeys::openClose)));
      if (it != section->end()) keys = KeyParaseExt::asInputKeys(it->second);
    }
    set_state([&] { openClose_ = std::move(keys); });
  }

  void openPreferences() {
    // A null builder makes Preferences do nothing.
    if (!widget().args.preferences) return;
    auto build = widget().args.preferences;
    // The builder is captured into the route, so it outlives this call. The route goes onto the
    // navigator found from this page's context, which makeGuideFragment places around the guide.
    ui::Navigator::of(context()).push(
        std::make_shared<ui::PageRoute>([build](ui::BuildContext&) { return build(); }));
  }

  DataBridge* bridge_ = nullptr;
  std::vector<InputKey> openClose_;
  // This must equal the number of resets started in init_state. If it were larger, Preferences
  // would never get its handler; if smaller, it would get it too early.
  int resetsPending_ = 3;
  std::optional<PackageInfo> info_;
  EventStream::Cancel windowEventCancel_;
  // Each callback copies this shared pointer, so it can still read the flag after the state is
  // destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> GuideFragment::create_state() const {
  return std::make_unique<GuideFragmentState>();
}

// This is the default builder for Preferences: the settings screen with default arguments.
ui::WidgetPtr guidePreferenceScreen() {
  return ui::make<PreferenceContent>(PreferenceContent::Args{});
}

ui::WidgetPtr makeGuideFragment(PackageInfoSource packageInfo,
                                std::function<ui::WidgetPtr()> preferences) {
  // Both callables are moved into the home builder, which hands copies to each GuideFragment it
  // makes.
  return ui::make<ui::Navigator>(
      {.home = [packageInfo = std::move(packageInfo),
                preferences = std::move(preferences)](ui::BuildContext&) {
        return ui::make<GuideFragment>({.packageInfo = packageInfo, .preferences = preferences});
      }});
}

}  // namespace velmora::app
