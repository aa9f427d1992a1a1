#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/event_stream.h"
#include "channel/pending.h"
#include "channel/window_manager.h"
#include "ui/animation/animation_controller.h"
#include "ui/foundation/key.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {

// The primary window's root: the card panel at the window's bottom edge, sliding up on the
// host's "afterShow" and down on "beforeHide" (then asking the host to hide), filling the window
// while it is not zoomed ("compact"), and keeping its height with a tap area above it while a
// dialog has the window zoomed. Needs a DataBridgeScope above it.
class MyApp : public ui::StatefulWidget {
 public:
  // The panel's page, given the focus node it puts its key handling on.
  using HomeBuilder = std::function<ui::WidgetPtr(ui::FocusNode& focus)>;
  struct Args {
    HomeBuilder home = defaultHome();
    ui::Key key;
  };
  explicit MyApp(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // The program's home page, as far as the program has it.
  static HomeBuilder defaultHome();
  // The nearest MyAppState above `context`; throws UiError when there is none.
  static class MyAppState& of(ui::BuildContext& context);
};

class MyAppState : public ui::State<MyApp> {
 public:
  static constexpr std::int64_t kSlideUs = 200'000;

  // Leaves compact mode at once, then asks the host to zoom the window.
  Pending<Done> expandPanel();
  // Asks the host to restore the window and enters compact mode once it has.
  Pending<Done> foldPanel();

  bool compact() const { return compact_; }
  bool hidden() const { return hidden_; }
  double panelHeight() const { return panelHeight_; }
  ui::FocusNode& focusNode() { return focus_; }
  // Expires when the state is disposed.
  std::weak_ptr<bool> liveness() const { return alive_; }
  // The last "search" or "focusSearch" that came while no panel page stood there to hear it
  // (the host shows the window and asks for the search in one go, before the page is built);
  // handed out once.
  std::optional<std::string> takeMissedSearch();

  void init_state() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  ui::AnimationController& controller();
  void onWindowEvent(const std::string& event);
  void onCanPopChanged(bool canPop);
  ui::WidgetPtr panel(ui::BuildContext& context, double availableHeight);

  std::unique_ptr<ui::AnimationController> controller_;
  bool sliding_ = false;  // the panel follows the slide; else it stands at offset zero
  EventStream::Cancel windowEventCancel_;
  std::optional<WindowManager> windowManager_;
  ui::GlobalKey navigatorKey_{"root navigator"};
  ui::FocusNode focus_{"primary window"};
  bool compact_ = false;
  double panelHeight_ = 0;
  bool hidden_ = true;
  std::optional<std::string> missedSearch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Shows a dialog over the primary window's panel: expands the panel (the host zooms the window),
// opens a modal dialog with `builder`'s content, and folds the panel again when the dialog's
// content is disposed, however it was closed. The result completes with the dialog's result.
// Throws UiError, opening nothing, when there is no MyApp above `context`.
ui::RouteResultPtr popContent(ui::BuildContext& context,
                              std::function<ui::WidgetPtr(ui::BuildContext&)> builder);

}  // namespace velmora::app
