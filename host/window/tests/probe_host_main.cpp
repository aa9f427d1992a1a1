// A host executable whose primary window is a bare EngineWindow: the real start-up (single
// instance, data folder, command line, message loop) around an engine window that runs whatever
// data\app.so lies beside it. Tests run it with the probe program.
#include <windows.h>

#include "core/host_app.h"
#include "core/module_path.h"
#include "window/engine_window.h"

namespace velmora::host {
namespace {

class ProbePrimaryWindow final : public EngineWindow, public HostPrimaryWindow {
 public:
  using EngineWindow::EngineWindow;

  // The primary window is titled with the executable's full path, so a second instance finds it.
  bool create(const std::wstring&) override {
    if (!EngineWindow::create(executablePath())) return false;
    const RECT place{0, 0, 480, 320};
    show(&place);
    return true;
  }
  void setQuitOnClose(bool quit) override { Win32Window::setQuitOnClose(quit); }
  void openGuideWindow(std::function<void()> completion) override { completion(); }
  void setLastForeground(HWND) override {}

 protected:
  HWND createWindowHandle(const wchar_t* className, const std::wstring& title) override {
    return CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 480, 320,
                           nullptr, nullptr, GetModuleHandleW(nullptr), this);
  }
  void applySystem(const SettingsSection&) override {}
  void applyHotkey(const SettingsSection&) override {}
  void applySync(const SettingsSection&, bool) override {}
};

std::unique_ptr<HostPrimaryWindow> makeProbePrimaryWindow(const HostConfig& config,
                                                          std::vector<std::string> arguments) {
  return std::make_unique<ProbePrimaryWindow>(config, std::move(arguments));
}

}  // namespace
}  // namespace velmora::host

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return velmora::host::runHost(instance, GetCommandLineW(), velmora::host::makeProbePrimaryWindow);
}
