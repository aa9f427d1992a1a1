/*
 * Hosts one UI engine instance in a Win32Window. create builds the native window, then an engine
 * view controller sized to the client area. It registers the URL launcher plug-in, opens the
 * method and event channels on the engine's messenger and makes the engine's view a child that
 * fills the window. Window messages go to the engine first, then to layout, focus and font
 * handling, then to the base class. UI method calls pass through dispatchWindowMethod to
 * MethodTarget, which forwards into this class; events flow back through sinks that exist only
 * once the UI has listened.
 */
#include "window/engine_window.h"

#include <functional>
#include <utility>

namespace velmora::host {

namespace {
// Timer that destroys the window shortly after a close event, giving the UI time to react; the
// destructor kills it so it cannot fire after the object is gone.
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 100;
}  // namespace

// Each override forwards to the owning window, giving the method table reach to its protected and
// private members; it holds a reference, so the window owns it through methodTarget_.
class EngineWindow::MethodTarget final : public channel::WindowMethodTarget {
 public:
  explicit MethodTarget(EngineWindow& window) : window_(window) {}
  bool isZoomed() override { return window_.isZoomed(); }
  void zoom() override { window_.zoom(); }
  void layout() override { window_.layout(); }
  void redraw() override { window_.redraw(); }
  bool hide(bool force) override { return window_.hide(force); }
  const HostConfig& hostConfig() const override { return window_.config_; }
  void applySystem(const SettingsSection& values) override { window_.applySystem(values); }
  void applyHotkey(const SettingsSection& values) override { window_.applyHotkey(values); }
  void applySync(const SettingsSection& values, bool startNow) override {
    window_.applySync(values, startNow);
  }
  bool sendOwnWindowEvent(const std::string& text) override {
    return window_.sendOwnWindowEvent(text);
  }
  void handleMethodCall(const codec::MethodCall& call,
                        std::unique_ptr<channel::MethodResult> result) override {
    window_.handleMethodCall(call, std::move(result));
  }

 private:
  EngineWindow& window_;
};

// No engine exists until create; methodTarget_ is made here so the channel handler always finds
// it.
EngineWindow::EngineWindow(const HostConfig& config, std::vector<std::string> entryArguments)
    : config_(config),
      project_{std::move(entryArguments)},
      methodTarget_(std::make_unique<MethodTarget>(*this)) {}

EngineWindow::~EngineWindow() {
  // From here on the native window (if any) gets default handling: nothing may reach a
  // half-destroyed object.
  if (windowHandle_ != nullptr && IsWindow(windowHandle_)) {
    KillTimer(windowHandle_, kCloseTimer);
    SetWindowLongPtrW(windowHandle_, GWLP_USERDATA, 0);
  }
  releaseEngine();
}

// Teardown runs top down: sinks and channels first, then the messenger they were built on, and
// only then is the engine shut down and its controller destroyed. childContent_ is cleared so
// layout and focus no longer touch the view. A second call finds everything empty and does
// nothing.
void EngineWindow::releaseEngine() {
  windowEventSink_.reset();
  pasteboardEventSink_.reset();
  windowChannel_.reset();
  windowEventChannel_.reset();
  pasteboardEventChannel_.reset();
  messenger_.reset();
  if (viewController_ != nullptr) {
    VelmoraEngineShutdown(VelmoraViewControllerGetEngine(viewController_));
    VelmoraViewControllerDestroy(viewController_);
    viewController_ = nullptr;
  }
  childContent_ = nullptr;
}

VelmoraEngineRef EngineWindow::engine() const {
  return viewController_ != nullptr ? VelmoraViewControllerGetEngine(viewController_) : nullptr;
}

bool EngineWindow::create(const std::wstring& title) {
  if (!Win32Window::create(title)) return false;

  RECT client{};
  GetClientRect(windowHandle_, &client);
  std::vector<const char*> arguments;
  arguments.reserve(project_.entryArguments.size());
  // These pointers point into project_.entryArguments, and the vector lives through
  // VelmoraViewControllerCreate.
  for (const auto& argument : project_.entryArguments) arguments.push_back(argument.c_str());
  VelmoraEngineProject project{};
  project.struct_size = sizeof project;
  project.assets_path = EngineProject::kAssetsPath;
  project.icu_data_path = EngineProject::kIcuDataPath;
  project.app_library_path = EngineProject::kAppPath;
  project.entry_arguments = arguments.data();
  project.entry_argument_count = arguments.size();
  // A repeated create shuts down any earlier engine before making a new one.
  releaseEngine();
  viewController_ =
      VelmoraViewControllerCreate(client.right - client.left, client.bottom - client.top, &project);
  // Plug-in, channels and view are set up only past this check.
  if (viewController_ == nullptr || engine() == nullptr) return false;

  VelmoraUrlLauncherRegisterWithRegistrar(
      VelmoraEngineGetPluginRegistrar(engine(), "UrlLauncherPlugin"));
  setupChannels(viewController_);

  const HWND view =
      static_cast<HWND>(VelmoraViewGetHWND(VelmoraViewControllerGetView(viewController_)));
  childContent_ = view;
  // Without a view, childContent_ stays null, and layout and WM_SETFOCUS leave it alone.
  if (view != nullptr) {
    // The view starts as a hidden pop-up; as a child it must carry the child style first.
    SetWindowLongPtrW(view, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetParent(view, windowHandle_);
    SetWindowPos(view, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    SetFocus(view);
  }
  redraw();
  return true;
}

void EngineWindow::setupChannels(VelmoraViewControllerRef controller) {
  messenger_ = std::make_unique<channel::BinaryMessenger>(
      VelmoraEngineGetMessenger(VelmoraViewControllerGetEngine(controller)));

  windowChannel_ = std::make_unique<channel::MethodChannel>(*messenger_, channel::kWindowChannel);
  windowChannel_->setMethodCallHandler(
      [this](const codec::MethodCall& call, std::unique_ptr<channel::MethodResult> result) {
        channel::dispatchWindowMethod(*methodTarget_, call, std::move(result));
      });

  // Builds a stream handler that stores the UI's sink in `slot` on listen and then calls
  // `listened` if one is given; `slot` is a member of this window, so the reference lives as long
  // as the window.
  auto sinkHandler = [](std::unique_ptr<channel::EventSink>& slot,
                        std::function<void()> listened = {}) {
    return std::make_unique<channel::StreamHandlerFunctions>(
        [&slot, listened](const codec::Value&, std::unique_ptr<channel::EventSink> sink)
            -> std::optional<channel::StreamError> {
          slot = std::move(sink);  // a newer listen replaces the sink
          if (listened) listened();
          return std::nullopt;
        },
        // A cancel leaves the sink in place: later events still go to it.
        [](const codec::Value&) -> std::optional<channel::StreamError> { return std::nullopt; });
  };
  windowEventChannel_ =
      std::make_unique<channel::EventChannel>(*messenger_, channel::kWindowEventChannel);
  windowEventChannel_->setStreamHandler(
      sinkHandler(windowEventSink_, [this] { onWindowEventListen(); }));
  pasteboardEventChannel_ =
      std::make_unique<channel::EventChannel>(*messenger_, channel::kPasteboardEventChannel);
  pasteboardEventChannel_->setStreamHandler(sinkHandler(pasteboardEventSink_));
}

void EngineWindow::handleMethodCall(const codec::MethodCall& call,
                                    std::unique_ptr<channel::MethodResult> result) {
  result->error("UNAVAILABLE", call.method);
}

bool EngineWindow::sendPasteboardEvent(const std::string& text) {
  // False with no sink, or when the sink refuses the event.
  return pasteboardEventSink_ != nullptr && pasteboardEventSink_->success(codec::Value(text));
}

bool EngineWindow::sendWindowEvent(const std::string& text) {
  return sendOwnWindowEvent(text);
}

bool EngineWindow::sendOwnWindowEvent(const std::string& text) {
  return windowEventSink_ != nullptr && windowEventSink_->success(codec::Value(text));
}

void EngineWindow::redraw() {
  if (viewController_ != nullptr) VelmoraViewControllerForceRedraw(viewController_);
}

// e.g. a 320×240 client area puts the view at 0,0 with size 320×240; the move itself repaints
// nothing.
void EngineWindow::layout() {
  if (windowHandle_ == nullptr || childContent_ == nullptr) return;
  RECT client{};
  GetClientRect(windowHandle_, &client);
  MoveWindow(childContent_, 0, 0, client.right - client.left, client.bottom - client.top, FALSE);
}

// Without a listener it returns false and leaves the close to Win32Window. With one, the UI gets
// "close" and the window stays until the timer fires 100 ms later.
bool EngineWindow::onClose() {
  if (windowEventSink_ == nullptr) return false;
  sendWindowEvent("close");
  // The UI uses the pause to replace its page before the window goes.
  SetTimer(windowHandle_, kCloseTimer, kCloseDelayMs, &EngineWindow::closeTimerProc);
  return true;
}

// Static, so it finds the window object through GWLP_USERDATA; the timer is killed first so it
// fires once. A zeroed pointer, as the destructor leaves it, means no object, and the raw window
// is destroyed instead.
void CALLBACK EngineWindow::closeTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    self->destroy();
  } else {
    DestroyWindow(window);
  }
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // When the engine handles a message, its result is returned and neither this class nor the base
  // sees that message.
  if (viewController_ != nullptr) {
    intptr_t result = 0;
    if (VelmoraViewControllerHandleTopLevelWindowProc(viewController_, window, message, wParam,
                                                      lParam, &result)) {
      return result;
    }
  }
  switch (message) {
    case WM_SIZE:
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      layout();
      break;
    case WM_SETFOCUS:
      if (childContent_ != nullptr) SetFocus(childContent_);
      break;
    case WM_FONTCHANGE:
      if (engine() != nullptr) VelmoraEngineReloadSystemFonts(engine());
      break;
    default:
      break;
  }
  return Win32Window::handleMessage(window, message, wParam, lParam);
}

}  // namespace velmora::host
