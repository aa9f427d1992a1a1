// The sync and update drivers of the primary window: timer 2 and the sync runs, timer 1 and the
// update checks, and the window-channel methods they answer. The primary window makes one of
// these once its native window exists and destroys it before anything else at tear-down, so a
// running sync is stopped while the database is still open.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "channel/method_result.h"
#include "core/host_config.h"
#include "sync_driver.h"
#include "update_driver.h"
#include "update_host.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::host {

// What the drivers use of the primary window besides its native window.
struct PrimaryDriverHooks {
  std::function<void(const std::string&)> windowEvent;
  std::function<void(const std::string&)> pasteboardNotice;
  std::function<void()> removeTrayIcon;
};

class PrimaryDrivers final : public SyncWindow, public UpdateWindow {
 public:
  static constexpr UINT_PTR kUpdateTimer = 1;
  static constexpr UINT_PTR kSyncTimer = 2;

  PrimaryDrivers(HWND window, const HostConfig& config, PrimaryDriverHooks hooks,
                 std::unique_ptr<UpdateSystem> system = std::make_unique<Win32UpdateSystem>());
  ~PrimaryDrivers() override;
  PrimaryDrivers(const PrimaryDrivers&) = delete;
  PrimaryDrivers& operator=(const PrimaryDrivers&) = delete;

  void applySync(const SyncSection& section, bool startNow) { sync_.applySync(section, startNow); }
  // Timer 1 fired.
  void onUpdateTimer() { update_.onUpdateTimer(); }
  // Answers the sync and update methods of the window channel; false for any other method (the
  // result is then left untouched).
  bool handleMethodCall(const codec::MethodCall& call,
                        std::unique_ptr<channel::MethodResult>& result);

  // SyncWindow
  bool hasNativeWindow() const override;
  void sendWindowEvent(const std::string& event) override;
  void sendPasteboardNotice(const std::string& notice) override;
  void armSyncTimer(std::uint32_t milliseconds) override;
  void killSyncTimer() override;
  void console(const std::string& line) override;
  // UpdateWindow (sendWindowEvent and hasNativeWindow are shared)
  void setUpdateTimer(unsigned milliseconds) override;
  void killUpdateTimer() override;
  void removeTrayIcon() override;
  void quit() override;
  void restartAfterQuit() override;

 private:
  HWND window_;
  HostConfig config_;
  PrimaryDriverHooks hooks_;
  std::unique_ptr<UpdateSystem> system_;
  SyncDriver sync_;
  UpdateDriver update_;
};

}  // namespace velmora::host
