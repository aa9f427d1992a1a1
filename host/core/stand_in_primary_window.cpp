#include "stand_in_primary_window.h"

#include "module_path.h"
#include "single_instance.h"

namespace velmora::host {
namespace {

HINSTANCE moduleInstance() {
  return GetModuleHandleW(nullptr);
}

void registerClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = moduleInstance();
  windowClass.hIcon = LoadIconW(moduleInstance(), MAKEINTRESOURCEW(101));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  // A second registration fails harmlessly: the class is already there.
  RegisterClassExW(&windowClass);
}

}  // namespace

StandInPrimaryWindow::StandInPrimaryWindow(const HostConfig& config,
                                           std::vector<std::string> entryArguments)
    : config_(config), entryArguments_(std::move(entryArguments)) {}

StandInPrimaryWindow::~StandInPrimaryWindow() {
  // The guide goes first, and its destructor suppresses its completion, which would otherwise show
  // this window again.
  guide_.reset();
  if (window_ != nullptr) {
    // With the user data cleared, the WM_DESTROY sent by DestroyWindow no longer reaches
    // handleMessage, so no quit message is posted during deletion.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool StandInPrimaryWindow::create(const std::wstring& title) {
  registerClass(kStandInPrimaryClass, &StandInPrimaryWindow::windowProc);
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kStandInPrimaryClass, title.c_str(),
                            WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, moduleInstance(), this);
  if (window_ == nullptr) return false;
  // A second instance finds the running one by this title.
  SetWindowTextW(window_, executablePath().c_str());
  return true;
}

void StandInPrimaryWindow::openGuideWindow(std::function<void()> completion) {
  // A guide that is already open is only shown again, and the new completion is dropped.
  if (guide_) {
    ShowWindow(guide_->window(), SW_SHOWNORMAL);
    return;
  }
  guide_ = std::make_unique<StandInGuideWindow>([this, completion = std::move(completion)] {
    // Moving guide_ into a local clears it, so the activation message shows the panel again, and
    // it deletes the guide object when the lambda ends, after its window is gone.
    std::unique_ptr<StandInGuideWindow> guide = std::move(guide_);
    show();
    if (completion) completion();
  });
  // A guide that cannot open must not keep the panel unreachable.
  if (!guide_->create()) guide_.reset();
}

void StandInPrimaryWindow::show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK StandInPrimaryWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* self = reinterpret_cast<StandInPrimaryWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE, or after the destructor cleared the user data, go to
  // the default procedure.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handleMessage(window, message, wParam, lParam);
}

LRESULT StandInPrimaryWindow::handleMessage(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  switch (message) {
    case kActivateMessage:
      // The panel stays hidden while the guide is open.
      if (!guide_) show();
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      // Only a destruction that reaches here can post the quit message; the destructor's own
      // DestroyWindow never does.
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

std::unique_ptr<HostPrimaryWindow> makeStandInPrimaryWindow(const HostConfig& config,
                                                            std::vector<std::string> arguments) {
  return std::make_unique<StandInPrimaryWindow>(config, std::move(arguments));
}

}  // namespace velmora::host
