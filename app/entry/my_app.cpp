#include "entry/my_app.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "entry/root_frame.h"
#include "home/home_page.h"
#include "hook/data_bridge_scope.h"
#include "ui/animation/curves.h"
#include "ui/foundation/ui_error.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

// The share of the panel that its slide up shows in the first frame: one frame's share of the
// slide.
constexpr double kFirstSlideShare = 16'000.0 / MyAppState::kSlideUs;

// Wraps a dialog's content and reports when the dialog is gone.
class MyDialog : public ui::StatefulWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    std::function<void()> onDispose;
  };
  explicit MyDialog(Args a) : args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class MyDialogState : public ui::State<MyDialog> {
 public:
  void dispose() override {
    if (widget().args.onDispose) widget().args.onDispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().args.child; }
};

std::unique_ptr<ui::StateBase> MyDialog::create_state() const {
  return std::make_unique<MyDialogState>();
}

}  // namespace

MyApp::HomeBuilder MyApp::defaultHome() {
  return HomePage::builder();
}

MyAppState& MyApp::of(ui::BuildContext& context) {
  if (auto* state = context.find_ancestor_state_of_type<MyAppState>()) return *state;
  std::string description = typeid(context.widget()).name();
  throw ui::UiError("MyAppState.of() called with a context that does not contain a MyApp.\n" +
                    description);
}

std::unique_ptr<ui::StateBase> MyApp::create_state() const {
  return std::make_unique<MyAppState>();
}

ui::AnimationController& MyAppState::controller() {
  if (!controller_) {
    controller_ = std::make_unique<ui::AnimationController>(*context().owner()->scheduler,
                                                            ui::AnimationController::Args{});
    controller_->add_status_listener([this](ui::AnimationStatus status) {
      if (status != ui::AnimationStatus::kCompleted) return;
      set_state([this] {
        sliding_ = false;
        hidden_ = true;
      });
      windowManager_->hideWindow();
    });
  }
  return *controller_;
}

void MyAppState::init_state() {
  windowManager_ = DataBridgeScope::of(context()).windowManager();
  windowEventCancel_ =
      windowManager_->listenWindow([this](const std::string& event) { onWindowEvent(event); });
  std::weak_ptr<bool> alive = alive_;
  auto zoomedIs = [this, alive](bool zoomed) {
    if (alive.expired()) return;
    if (mounted()) {
      set_state([&] { compact_ = !zoomed; });
    } else {
      compact_ = !zoomed;
    }
  };
  // A host that cannot say counts as not zoomed: the panel must still show.
  windowManager_->isWindowZoomed().then(zoomedIs,
                                        [zoomedIs](const ChannelError&) { zoomedIs(false); });
  controller();
}

void MyAppState::dispose() {
  alive_.reset();
  if (windowEventCancel_) windowEventCancel_();
  controller_.reset();
}

void MyAppState::onWindowEvent(const std::string& event) {
  if (event == "afterShow") {
    set_state([this] {
      sliding_ = true;
      hidden_ = false;
    });
    // The slide's first frame already shows the panel's top edge: a first frame with the whole
    // panel still below the window shows nothing, yet it costs a whole frame before the user
    // sees the panel.
    // The panel stands at decelerate(value) of its height below, so the value of that share is
    // 1 - sqrt(share).
    controller().reverse(std::min(controller().value(), 1.0 - std::sqrt(kFirstSlideShare)));
  } else if (event == "beforeHide") {
    if (hidden_) {
      // Nothing to slide: the host still waits for its hide.
      windowManager_->hideWindow();
    } else {
      controller().forward();
    }
  } else if (event == "search" || event == "focusSearch") {
    // The page listens from its start; without a panel height it has not been built yet.
    if (panelHeight_ <= 0) missedSearch_ = event;
  }
}

std::optional<std::string> MyAppState::takeMissedSearch() {
  std::optional<std::string> missed = std::move(missedSearch_);
  missedSearch_.reset();
  return missed;
}

Pending<Done> MyAppState::expandPanel() {
  set_state([this] { compact_ = false; });
  return windowManager_->zoomWindow(true);
}

Pending<Done> MyAppState::foldPanel() {
  Pending<Done> done = windowManager_->zoomWindow(false);
  std::weak_ptr<bool> alive = alive_;
  done.onComplete([this, alive](const auto&) {
    if (alive.expired() || !mounted()) return;
    set_state([this] { compact_ = true; });
  });
  return done;
}

ui::WidgetPtr MyAppState::panel(ui::BuildContext&, double availableHeight) {
  if (compact_) panelHeight_ = availableHeight;
  std::vector<ui::WidgetPtr> children;
  if (!compact_) {
    children.push_back(ui::expanded(
        ui::make<ui::GestureDetector>({.child = ui::SizedBox::expand(),
                                       .on_tap = [this] { foldPanel(); },
                                       .behavior = ui::RenderPointerListener::Behavior::kOpaque})));
  }
  ui::WidgetPtr home;
  if (panelHeight_ > 0) {
    ui::CurvedAnimation position{sliding_ ? controller_.get() : nullptr, ui::curves::decelerate};
    home = ui::slide_transition(position, {0, 0}, {0, 1}, widget().args.home(focus_));
  }
  children.push_back(ui::make<ui::SizedBox>({.height = panelHeight_, .child = home}));
  return ui::column({.children = std::move(children)});
}

void MyAppState::onCanPopChanged(bool canPop) {
  // The last dialog has closed: the home page's keys work again without a click. The dialog's
  // focus scope is still attached while its route is being taken away, so the focus moves once
  // the frame has removed it.
  if (canPop) return;
  std::weak_ptr<bool> alive = alive_;
  context().owner()->scheduler->add_post_frame_callback([this, alive] {
    if (!alive.expired()) focus_.request_focus();
  });
}

ui::WidgetPtr MyAppState::build(ui::BuildContext&) {
  auto page = [this](ui::BuildContext&) {
    return ui::make<ui::Opacity>(
        {.opacity = hidden_ ? 0.01 : 1.0,
         .child = ui::make<ui::LayoutBuilder>(
             {.builder = [this](ui::BuildContext& c, const ui::BoxConstraints& constraints) {
               return panel(c, constraints.max_height);
             }})});
  };
  auto navigator = ui::make<ui::Navigator>(
      {.home = page,
       .on_can_pop_changed = [this](bool canPop) { onCanPopChanged(canPop); },
       .key = navigatorKey_});
  return ui::make<RootFrame>({.child = navigator});
}

ui::RouteResultPtr popContent(ui::BuildContext& context,
                              std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
  MyAppState& app = MyApp::of(context);
  app.expandPanel();
  std::weak_ptr<bool> alive = app.liveness();
  return ui::show_dialog(
      context,
      {.builder = [&app, alive, builder = std::move(builder)](ui::BuildContext& dialogContext) {
        return ui::make<MyDialog>({.child = builder(dialogContext), .onDispose = [&app, alive] {
                                     // Not while the whole root goes away.
                                     if (!alive.expired()) app.foldPanel();
                                   }});
      }});
}

}  // namespace velmora::app
