/*
 * Builds the about page and runs its update check through the window manager of the DataBridge
 * found in the context. At init the state asks once for the package information and once for the
 * update status. A checking status starts a repeating timer that asks the host again each second,
 * and any other status stops it. Every async answer captures the shared alive flag, which dispose
 * clears, so answers that arrive after the page is gone change nothing.
 */
#include "fragment/about/about_fragment.h"

#include <functional>

#include "fragment/about/version_info_dialog.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "model/app_version_info.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/text_button.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/svg/svg_picture.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kDeepOrange{0xFFFF5722};

class AboutFragmentState : public ui::State<AboutFragment> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    // An empty source is skipped, since it would never answer.
    if (widget().args.packageInfo) {
      // alive is copied as a shared pointer, so the flag outlives this state for the callback to
      // test.
      widget().args.packageInfo().then([this, alive = alive_](const PackageInfo& info) {
        if (*alive) set_state([&] { info_ = info; });
      });
    }
    bridge_->windowManager().checkUpdateStatus().then(
        [this, alive = alive_](const std::optional<int64_t>& status) {
          // No status counts as idle.
          if (*alive) setStatus(status.value_or(kUpdateIdle));
        });
  }

  void dispose() override {
    *alive_ = false;
    // The flag is cleared first, so neither pending answers nor a request the timer already sent
    // can call set_state.
    stopPoll();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations& texts = *AppLocalizations::of(context);
    ui::TextStyle title = theme.text_theme.headline_large;
    title.font_weight = ui::FontWeight::w100();
    return ui::make<ui::Scaffold>(
        {.body = ui::make<ui::Padding>(
             {.padding = ui::EdgeInsets::only(0, 20),
              .child = ui::center(ui::column(
                  {.children =
                       {productLogo(), ui::text(std::string(texts.appName), title),
                        ui::row({.children = {ui::text(versionLine(info_)),
                                              ui::make<ui::TextButton>(
                                                  {.child = ui::text(std::string(texts.info)),
                                                   .on_pressed = [this] { openSite(); },
                                                   .text_style = theme.text_theme.label_small})},
                                 .main_axis_size = ui::MainAxisSize::kMin,
                                 .cross_axis_alignment = ui::CrossAxisAlignment::kBaseline}),
                        updateButton(texts)},
                   .main_axis_size = ui::MainAxisSize::kMin}))})});
  }

 private:
  ui::WidgetPtr updateButton(const AppLocalizations& texts) {
    std::function<void()> onPressed;
    std::optional<ui::Color> background;
    std::string label(texts.checkUpgrade);
    ui::WidgetPtr child;
    // Idle shows the check label, and pressing starts a check. Waiting for restart shows the
    // restart label in orange, and pressing restarts the app. Higher statuses are orange with no
    // action, and checking gets no action either.
    if (status_ == kUpdateIdle) {
      onPressed = [this] { check(); };
    } else if (status_ == kUpdateWaitsForRestart) {
      label = std::string(texts.upgradeAfterAppRestart);
      background = kDeepOrange;
      onPressed = [this] { bridge_->windowManager().restartApp(); };
    } else if (status_ > kUpdateWaitsForRestart) {
      background = kDeepOrange;
    }
    if (status_ == kUpdateChecking) {
      // The label keeps the button's size while the ring shows over it.
      child = ui::make<ui::Stack>(
          {.children = {ui::make<ui::Opacity>({.opacity = 0, .child = ui::text(label)}),
                        ui::make<ui::CircularProgressIndicator>({.stroke_width = 2, .size = 16})},
           .alignment = ui::AlignmentDirectional{0, 0}});
    } else {
      child = ui::text(label);
    }
    return ui::make<ui::FilledButton>({.child = child,
                                       .on_pressed = onPressed,
                                       .background_color = background,
                                       .minimum_size = ui::Size{60, 36}});
  }

  void setStatus(int64_t status) {
    // status_ is set inside set_state and read afterwards to start or stop the poll.
    set_state([&] { status_ = status; });
    if (status_ == kUpdateChecking) {
      startPoll();
    } else {
      stopPoll();
    }
  }

  void startPoll() {
    // Another checking status keeps the running timer instead of adding one.
    if (poll_) return;
    poll_ = context().owner()->scheduler->start_timer(AboutFragment::kPollUs, true, [this] {
      bridge_->windowManager().checkUpdateStatus().then(
          [this, alive = alive_](const std::optional<int64_t>& status) {
            // Null and still-checking answers are ignored, so only a real change ends the poll.
            if (*alive && status && *status != kUpdateChecking) setStatus(*status);
          });
    });
  }

  void stopPoll() {
    if (!poll_) return;
    context().owner()->scheduler->cancel_timer(poll_);
    poll_ = 0;
  }

  void check() {
    // The ring and poll start before the host is asked to check.
    setStatus(kUpdateChecking);
    bridge_->windowManager().checkUpdate().then(
        [this, alive = alive_](const std::optional<std::string>& text) {
          // A null answer carries no update description, so no dialog opens.
          if (!text || !*alive) return;
          auto parsed = AppVersionInfo::fromJsonText(*text);
          // A description that does not read as one opens nothing.
          const auto* info = std::get_if<AppVersionInfo>(&parsed);
          if (!info) return;
          // A missing name leaves the dialog title empty.
          showVersionInfoDialog(context(), info->name.value_or(""), info->description);
        });
  }

  void openSite() {
    // The window is hidden before the product site is launched.
    bridge_->windowManager().hideWindow(true);
    bridge_->urlLauncher().launch(kProductSiteUrl);
  }

  DataBridge* bridge_ = nullptr;
  int64_t status_ = kUpdateIdle;
  std::optional<PackageInfo> info_;
  ui::FrameScheduler::TimerId poll_ = 0;
  // Shared with every pending callback; dispose sets it false.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> AboutFragment::create_state() const {
  return std::make_unique<AboutFragmentState>();
}

ui::WidgetPtr productLogo() {
  return ui::svg::SvgPicture::asset("assets/icon.svg", {.width = 80, .height = 80});
}

std::string versionLine(const std::optional<PackageInfo>& info) {
  // Without package information the result keeps its trailing space: "Version. ".
  return "Version. " + (info ? versionText(*info) : std::string());
}

ui::WidgetPtr makeAboutFragment(PackageInfoSource packageInfo) {
  return ui::make<ui::Navigator>(
      {.home = [packageInfo = std::move(packageInfo)](ui::BuildContext&) {
        return ui::make<AboutFragment>({.packageInfo = packageInfo});
      }});
}

}  // namespace velmora::app
