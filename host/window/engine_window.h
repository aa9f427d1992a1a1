#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/binary_messenger.h"
#include "channel/event_channel.h"
#include "channel/method_channel.h"
#include "channel/window_methods.h"
#include "core/host_config.h"
#include "core/settings.h"
#include "velmora/engine/engine.h"
#include "window/win32_window.h"

namespace velmora::host {

// What the engine runs in a window: the three paths under "data" beside the executable and the
// entry arguments of the UI program.
struct EngineProject {
  static constexpr char kAssetsPath[] = "data\\assets";
  static constexpr char kIcuDataPath[] = "data\\icudtl.dat";
  static constexpr char kAppPath[] = "data\\app.so";
  std::vector<std::string> entryArguments;
};

// A host window with one UI engine instance: the engine's view fills it, its top-level messages
// are offered to the engine first, and it serves the window channel and the two event channels.
class EngineWindow : public Win32Window {
 public:
  EngineWindow(const HostConfig& config, std::vector<std::string> entryArguments);
  ~EngineWindow() override;

  // The native window, then the engine with its view, plug-in and channels. False when either
  // fails; a failed engine leaves the native window in place.
  bool create(const std::wstring& title) override;
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // False (and the event is dropped) while the UI has not listened on that channel.
  virtual bool sendPasteboardEvent(const std::string& text);
  virtual bool sendWindowEvent(const std::string& text);

  const HostConfig& config() const { return config_; }
  const EngineProject& project() const { return project_; }
  VelmoraViewControllerRef viewController() const { return viewController_; }
  VelmoraEngineRef engine() const;

 protected:
  virtual void setupChannels(VelmoraViewControllerRef controller);
  // Methods the common table does not know: "UNAVAILABLE" with the method name.
  virtual void handleMethodCall(const codec::MethodCall& call,
                                std::unique_ptr<channel::MethodResult> result);
  virtual void applySystem(const SettingsSection& values) = 0;
  virtual void applyHotkey(const SettingsSection& values) = 0;
  virtual void applySync(const SettingsSection& values, bool startNow) = 0;
  // The view fills the client area.
  virtual void layout();

  bool onClose() override;
  // The UI has just listened on this window's events (the sink is in place).
  virtual void onWindowEventListen() {}

  // The window-event sink of this window only (never copied to another window).
  bool sendOwnWindowEvent(const std::string& text);
  void redraw();
  bool hasWindowEventListener() const { return windowEventSink_ != nullptr; }

  HostConfig config_;
  EngineProject project_;
  VelmoraViewControllerRef viewController_ = nullptr;
  std::unique_ptr<channel::EventSink> windowEventSink_;
  std::unique_ptr<channel::EventSink> pasteboardEventSink_;

 private:
  // The common method table's view of this window.
  class MethodTarget;

  static void CALLBACK closeTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  void releaseEngine();

  std::unique_ptr<MethodTarget> methodTarget_;
  std::unique_ptr<channel::BinaryMessenger> messenger_;
  std::unique_ptr<channel::MethodChannel> windowChannel_;
  std::unique_ptr<channel::EventChannel> windowEventChannel_;
  std::unique_ptr<channel::EventChannel> pasteboardEventChannel_;
};

}  // namespace velmora::host
