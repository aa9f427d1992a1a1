/*
 * Shows a modal dialog offering to install an update now or later. The state reads the data bridge
 * once in init_state and later asks the host's window manager to install through it. While that
 * request is open, a progress ring replaces the buttons and Escape is swallowed. The host's answer
 * either closes the dialog or shows a failure line and brings the buttons back. A shared alive
 * flag, cleared in dispose, keeps a late answer from touching a state that is gone.
 */
#include "fragment/about/version_info_dialog.h"

#include <vector>

#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/text_button.h"
#include "ui/services/keyboard_key.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// The two flags drive build: installing_ swaps the buttons for the ring, and failed_ adds the
// error line under the description.
class VersionInfoDialogState : public ui::State<VersionInfoDialog> {
 public:
  // The bridge is looked up once here, so install can reach the window manager from a button
  // callback without a build context lookup.
  void init_state() override { bridge_ = &DataBridgeScope::of(context()); }
  // Only the flag's value changes here; any pending callback still holds its own copy of the
  // shared pointer and sees false.
  void dispose() override { *alive_ = false; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations& texts = *AppLocalizations::of(context);
    std::vector<ui::WidgetPtr> actions;
    if (installing_) {
      // Pressing the ring does nothing: the dialog waits for the install's answer.
      actions.push_back(ui::make<ui::CircularProgressIndicator>({.size = 20}));
    } else {
      actions.push_back(ui::make<ui::TextButton>(
          {.child = ui::text(std::string(texts.upgradeLatter)),
           .on_pressed = [this] { ui::Navigator::of(this->context()).pop(); }}));
      actions.push_back(ui::make<ui::TextButton>(
          {.child = ui::text(std::string(texts.upgradeNow)), .on_pressed = [this] { install(); }}));
    }
    // An absent description shows as an empty line, so the layout does not change with it.
    std::vector<ui::WidgetPtr> lines = {
        ui::text(widget().args.name, theme.text_theme.body_large),
        ui::make<ui::SizedBox>({.height = 16}),
        ui::text(widget().args.description.value_or(""), theme.text_theme.body_small)};
    if (failed_) {
      ui::TextStyle failure = theme.text_theme.body_small;
      failure.color = theme.color_scheme.error;
      lines.push_back(ui::make<ui::SizedBox>({.height = 16}));
      lines.push_back(ui::text(std::string(texts.upgradeFailed), failure));
    }
    ui::WidgetPtr content =
        ui::column({.children = std::move(lines),
                    .main_axis_size = ui::MainAxisSize::kMin,
                    // The texts take the dialog's whole width rather than wrapping at their own.
                    .cross_axis_alignment = ui::CrossAxisAlignment::kStretch});
    // Escape would close the dialog; not while the update installs.
    content = ui::make<ui::Focus>({.child = content,
                                   .autofocus = true,
                                   .on_key_event =
                                       [this](ui::FocusNode&, const ui::KeyEvent& e) {
                                         return installing_ && e.logical == ui::keys::kEscape
                                                    ? ui::KeyEventResult::kHandled
                                                    : ui::KeyEventResult::kIgnored;
                                       },
                                   .debug_label = "update dialog"});
    return ui::make<ui::AlertDialog>(
        {.content = content, .actions = std::move(actions), .scrollable = true});
  }

 private:
  // The host answers once the install ended: with no error it quits the program; a failed or
  // refused install is said in the dialog, whose buttons come back for another try.
  void install() {
    // Set before the request goes out, so the next build already hides both buttons and a second
    // press cannot start another install; an earlier failure message is cleared too.
    set_state([this] {
      installing_ = true;
      failed_ = false;
    });
    bridge_->windowManager().installUpdate().onComplete(
        [this, alive = alive_](const Pending<std::optional<std::string>>::Outcome& outcome) {
          if (!*alive) return;
          // Alternative 0 of the outcome closes the dialog; any other alternative is shown as the
          // failure line.
          if (outcome.index() == 0) {
            ui::Navigator::of(context()).pop();
            // Popping may dispose this state, which clears the flag; this second check keeps
            // set_state off a disposed state.
            if (!*alive) return;
          }
          set_state([&] {
            installing_ = false;
            failed_ = outcome.index() != 0;
          });
        });
  }

  DataBridge* bridge_ = nullptr;
  bool installing_ = false;
  bool failed_ = false;
  // Shared so that the install callback can outlive this state and still tell whether the state is
  // alive.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> VersionInfoDialog::create_state() const {
  return std::make_unique<VersionInfoDialogState>();
}

void showVersionInfoDialog(ui::BuildContext& context, std::string name,
                           std::optional<std::string> description) {
  // The builder owns its own copies of name and description, so the dialog can be rebuilt after
  // the caller's strings are gone.
  ui::show_dialog(
      context,
      {.builder =
           [name = std::move(name), description = std::move(description)](ui::BuildContext&) {
             return ui::make<VersionInfoDialog>({.name = name, .description = description});
           },
       .barrier_dismissible = false});
}

}  // namespace velmora::app
