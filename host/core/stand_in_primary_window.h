#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_app.h"
#include "stand_in_guide_window.h"

namespace velmora::host {

// The primary window until the engine-hosting windows take over: a hidden native window titled
// with the executable's path, so a second instance finds it. It owns the life of the message
// loop, shows itself on the activation message, and on a first run opens a plain guide window
// whose destruction runs the guide's completion action.
class StandInPrimaryWindow final : public HostPrimaryWindow {
 public:
  StandInPrimaryWindow(const HostConfig& config, std::vector<std::string> entryArguments);
  ~StandInPrimaryWindow() override;
  StandInPrimaryWindow(const StandInPrimaryWindow&) = delete;
  StandInPrimaryWindow& operator=(const StandInPrimaryWindow&) = delete;

  bool create(const std::wstring& title) override;
  void setQuitOnClose(bool quit) override { quitOnClose_ = quit; }
  void openGuideWindow(std::function<void()> completion) override;
  void setLastForeground(HWND window) override { lastForeground_ = window; }

  HWND windowHandle() const { return window_; }
  HWND lastForeground() const { return lastForeground_; }
  const HostConfig& config() const { return config_; }
  const std::vector<std::string>& entryArguments() const { return entryArguments_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void show();

  HostConfig config_;
  std::vector<std::string> entryArguments_;
  HWND window_ = nullptr;
  HWND lastForeground_ = nullptr;
  bool quitOnClose_ = false;
  std::unique_ptr<StandInGuideWindow> guide_;
};

std::unique_ptr<HostPrimaryWindow> makeStandInPrimaryWindow(const HostConfig& config,
                                                            std::vector<std::string> arguments);

// Window classes of the stand-in, so tests can find its windows.
inline constexpr wchar_t kStandInPrimaryClass[] = L"VELMORA_PRIMARY_STAND_IN";

}  // namespace velmora::host
