#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/clipboard_capture.h"
#include "clipboard/paste_back.h"
#include "core/host_app.h"
#include "hotkey/hotkey_registrar.h"
#include "menu/card_menu.h"
#include "primary/tray_icon.h"
#include "secondary/secondary_route.h"
#include "secondary/secondary_window.h"
#include "window/engine_window.h"

namespace velmora::host {

class PrimaryDrivers;

// The host's main window: a hidden topmost tool window that, when shown, covers the monitor of
// the foreground window and is clipped by its region to a strip along the bottom edge, where the
// UI program shows the card list. It owns the tray icon and its menu, arms the update and sync
// timers and answers the window-channel methods that only the panel serves.
class PrimaryWindow : public EngineWindow, public HostPrimaryWindow {
 public:
  // Tray menu items (menu resource 300, first submenu).
  enum TrayCommand : UINT {
    kTrayMenuResource = 300,
    kTrayShow = 400,
    kTrayPreference = 401,
    kTrayAbout = 402,
    kTrayPause = 403,
    kTrayCreateCards = 404,
    kTrayExit = 410,
  };
  // Timer ids on this window.
  static constexpr UINT_PTR kUpdateTimer = 1;
  static constexpr UINT_PTR kSyncTimer = 2;
  // Ends a hide handshake the UI never completed.
  static constexpr UINT_PTR kHideFallbackTimer = 3;
  // Captures again a change the clipboard was too busy to give.
  static constexpr UINT_PTR kCaptureRetryTimer = 4;
  static constexpr int kCaptureRetries = 4;
  static constexpr UINT kCaptureRetryMs = 150;
  static constexpr UINT kFirstUpdateCheckMs = 60000;
  static constexpr UINT kHideFallbackMs = 1500;
  static constexpr UINT kActivationMessage = WM_APP + 2;
  // Posted by restartApp: the restart runs from the message loop, not from a channel callback.
  static constexpr UINT kRestartMessage = WM_APP + 3;

  PrimaryWindow(const HostConfig& config, std::vector<std::string> entryArguments);
  ~PrimaryWindow() override;

  // HostPrimaryWindow. The title is replaced by the executable's full path, by which a second
  // instance finds this window.
  bool create(const std::wstring& title) override;
  void setQuitOnClose(bool quit) override { Win32Window::setQuitOnClose(quit); }
  void openGuideWindow(std::function<void()> completion) override;
  // The foreground hook's report; only a window of another program is kept.
  void setLastForeground(HWND window) override;

  // The rectangle is ignored: the window always covers the monitor of the foreground window.
  bool show(const RECT* rect = nullptr) override;
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool sendWindowEvent(const std::string& text) override;

  // The secondary windows (primary_routes.cpp). Each opener shows the existing window of its kind
  // instead of opening a second one; while the guide is open, about and preference show the guide.
  void openAboutWindow();
  void openPreferenceWindow();
  void openCreateCardWindow(const std::optional<std::string>& tagId);
  void openEditorWindow(const std::string& cardId);
  void openPreviewWindow(const std::string& cardId);
  // The open window of that kind, or null.
  SecondaryWindow* secondaryWindow(RouteKind kind) const;
  // Before the program ends: the editor, create-card and preference windows get their close
  // ("close", then the destroy), so their pages save, and this waits until they are gone.
  void closeEditingWindows();

  HWND lastForeground() const { return lastForeground_; }
  // Where a paste goes: the last foreground window of another program (dropped once it is
  // closed), else the current foreground window when it is another program's; null when there
  // is none, which leaves the paste on the clipboard.
  HWND pasteTarget();
  bool paused() const { return paused_; }
  bool autoHide() const { return autoHide_; }
  const TrayIcon* trayIcon() const { return tray_.get(); }
  UINT taskbarCreatedMessage() const { return taskbarCreatedMessage_; }
  // Set by the hotkey registration once the open-close or quick-search hotkey is registered.
  void setShowHotkeyRegistered(bool registered) { showHotkeyRegistered_ = registered; }

  // Hook points for the drivers that other parts add (hotkeys, capture, sync, update, secondary
  // windows). Unset hooks do nothing.
  struct Hooks {
    std::function<void(const SettingsSection&)> applyHotkey;
    std::function<void()> registerCardHotkeys;
    std::function<void(const std::string& cardId)> reloadCardHotkey;
    std::function<void(const SettingsSection&, bool startNow)> applySync;
    // WM_CLIPBOARDUPDATE while capture runs: target window and the status for the new card.
    std::function<void(HWND target, int status)> capture;
    std::function<void(bool on)> setCaptureSound;
    // A copy of every window event for the preference window while it is open.
    std::function<void(const std::string& text)> preferenceWindowEvent;
    // Timer 1: an update check without a waiting reply.
    std::function<void()> updateCheck;
    // The methods the sync and update drivers answer (their status, checkUpdate, installUpdate,
    // removeSyncState, getLastSyncTime); false leaves the call to the panel's own table.
    std::function<bool(const codec::MethodCall&, std::unique_ptr<channel::MethodResult>&)>
        driverMethod;
  };
  Hooks& hooks() { return hooks_; }

 protected:
  HWND createWindowHandle(const wchar_t* className, const std::wstring& title) override;
  void afterShow() override;
  bool beforeHide() override;
  void onWindowEventListen() override;
  void updateTheme(HWND window) override;
  void handleMethodCall(const codec::MethodCall& call,
                        std::unique_ptr<channel::MethodResult> result) override;
  void applySystem(const SettingsSection& values) override;
  void applyHotkey(const SettingsSection& values) override;
  void applySync(const SettingsSection& values, bool startNow) override;
  // The strip: see stripHeight.
  void layout() override;

 private:
  bool handleTrayCommand(UINT command);
  void showTrayMenu(WPARAM anchor);
  void onTrayCallback(WPARAM wParam, LPARAM lParam);
  bool guideWindowExists() const { return secondaryWindow(RouteKind::kGuide) != nullptr; }
  using SecondaryWindowPtr = std::unique_ptr<SecondaryWindow, Win32WindowRelease>;
  SecondaryWindowPtr& secondarySlot(RouteKind kind);
  void openSecondaryWindow(RouteKind kind, const std::string& route);
  void onSecondaryDestroyed(RouteKind kind);
  void applyForwardedSettings(const SettingsSection& values, const std::string& section);
  void installRouteHooks();
  void releaseSecondaryWindows();
  // Capture while the create-card window is open stores temporary cards, announced to it alone.
  int captureStatus() const;
  void sendCapturedCard(const std::string& cardId);
  // Pastes a card into `target` (delay -1: only writes the clipboard).
  void pasteCardById(const std::string& id, bool plainText, int delayMs, HWND target);
  // Clipboard capture and paste-back on this window, made once the native window exists.
  void installClipboardWork(HWND window);
  // The sync and update drivers on this window (primary_drivers.cpp).
  void installDrivers(HWND window);
  // Global hotkeys on this window (primary_hotkeys.cpp), made once the native window exists.
  void installHotkeys(HWND window);
  void onHotkey(int id);
  // The card context menu (primary_card_menu.cpp): blocks until a choice, then answers.
  void openCardContextMenu(const codec::Value& argument,
                           std::unique_ptr<channel::MethodResult> result);
  void reloadTag();
  void restartApplication();

  HWND lastForeground_ = nullptr;
  bool showHotkeyRegistered_ = false;
  bool moveAfterPaste_ = false;
  UINT taskbarCreatedMessage_ = 0;
  bool autoHide_ = true;
  bool paused_ = false;
  int captureRetries_ = 0;
  unsigned lastDpi_ = 0;
  std::map<UINT, std::string> tagMenuIds_;
  std::unique_ptr<TrayIcon> tray_;
  bool clipboardListener_ = false;
  // One per RouteKind; windows whose native window went away wait in retired_ until it is safe to
  // delete them (their engine may still be on the stack).
  SecondaryWindowPtr secondary_[kRouteKindCount];
  std::vector<SecondaryWindowPtr> retired_;
  UINT releaseRetiredMessage_ = 0;
  std::function<void()> guideCompletion_;
  bool exiting_ = false;
  std::unique_ptr<clipboard::ClipboardCapture> capture_;
  std::unique_ptr<clipboard::PasteBack> paste_;
  std::unique_ptr<PrimaryDrivers> drivers_;
  std::unique_ptr<HotkeyRegistrar> hotkeys_;
  std::unique_ptr<CardMenu> cardMenu_;
  Hooks hooks_;
};

std::unique_ptr<HostPrimaryWindow> makePrimaryWindow(const HostConfig& config,
                                                     std::vector<std::string> arguments);

}  // namespace velmora::host
