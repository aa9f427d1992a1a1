#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "window/engine_window.h"

namespace velmora::host {

// A window for one page that is not the panel: its own UI engine instance, started with the one
// entry argument "window://" + route. The opener decides what reaches the primary window: the
// settings the page saves (forwardSettings) and the method calls the page makes that only the
// primary window answers (forwardCall). Without forwardCall every such call is refused.
class SecondaryWindow : public EngineWindow {
 public:
  using ForwardSettings =
      std::function<void(const SettingsSection& values, const std::string& section)>;
  using ForwardCall = std::function<void(const codec::MethodCall& call,
                                         std::unique_ptr<channel::MethodResult> result)>;

  // `onDestroyed` runs once the native window has been destroyed; the owner may release this
  // object from inside it.
  SecondaryWindow(const HostConfig& config, std::string route, std::function<void()> onDestroyed,
                  ForwardSettings forwardSettings, ForwardCall forwardCall);

  void setCentred(bool centred) { centred_ = centred; }
  // Logical size at 96 DPI (right - left by bottom - top), and the placement.
  void setSize(const RECT& size, bool centred) {
    size_ = size;
    centred_ = centred;
  }
  bool centred() const { return centred_; }
  const RECT& size() const { return size_; }

  // A reused window: stores the new route and tells the page with "pathChanged:" + route. The
  // engine keeps its entry argument.
  void setRoute(const std::string& route);
  const std::string& route() const { return route_; }

  // The window's destruction no longer runs the opener's work (a window given up before it
  // ever showed).
  void clearOnDestroyed() { onDestroyed_ = nullptr; }

  // force: the close path (WM_CLOSE, "close", the delayed destroy). Otherwise only hidden.
  bool hide(bool force) override;

 protected:
  HWND createWindowHandle(const wchar_t* className, const std::wstring& title) override;
  void onNcDestroy() override;
  // A plain window: no dark title bar, no blur.
  void updateTheme(HWND) override {}
  void handleMethodCall(const codec::MethodCall& call,
                        std::unique_ptr<channel::MethodResult> result) override;
  void applySystem(const SettingsSection& values) override;
  void applyHotkey(const SettingsSection& values) override;
  void applySync(const SettingsSection& values, bool startNow) override;
  void layout() override;

 private:
  bool centred_ = false;
  RECT size_{0, 0, 600, 800};
  unsigned lastDpi_ = 0;
  std::string route_;
  std::function<void()> onDestroyed_;
  ForwardSettings forwardSettings_;
  ForwardCall forwardCall_;
};

}  // namespace velmora::host
