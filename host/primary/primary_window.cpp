#include "primary/primary_window.h"

#include <shellapi.h>

#include "core/module_path.h"
#include "core/settings.h"
#include "primary/paste_target.h"
#include "primary/primary_drivers.h"
#include "primary/strip_geometry.h"
#include "velmora/engine/engine.h"
#include "velmora/engine/trace.h"
#include "window/dwm_effects.h"
#include "window/monitor.h"

namespace velmora::host {

PrimaryWindow::PrimaryWindow(const HostConfig& config, std::vector<std::string> entryArguments)
    : EngineWindow(config, std::move(entryArguments)) {
  installRouteHooks();
}

PrimaryWindow::~PrimaryWindow() {
  // Editing windows close first so their pages can save; then a running sync stops while the
  // database is open, and no driver callback outlives it.
  closeEditingWindows();
  drivers_.reset();
  if (windowHandle_ != nullptr && IsWindow(windowHandle_)) {
    if (clipboardListener_) RemoveClipboardFormatListener(windowHandle_);
    KillTimer(windowHandle_, kUpdateTimer);
    KillTimer(windowHandle_, kSyncTimer);
    KillTimer(windowHandle_, kHideFallbackTimer);
    KillTimer(windowHandle_, kCaptureRetryTimer);
  }
  tagMenuIds_.clear();
  releaseSecondaryWindows();
  tray_.reset();
}

bool PrimaryWindow::create(const std::wstring&) {
  return EngineWindow::create(executablePath());
}

HWND PrimaryWindow::createWindowHandle(const wchar_t* className, const std::wstring& title) {
  const HWND window =
      CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, title.c_str(), WS_POPUP, 0, 0, 1,
                      1, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) return nullptr;
  // A second instance finds the running one by this title: the whole path, however long, since
  // a cut one would not match what the second instance looks for.
  SetWindowTextW(window, executablePath().c_str());
  // Nothing shows until the first strip layout.
  SetWindowRgn(window, CreateRectRgn(0, 0, 0, 0), FALSE);

  installClipboardWork(window);
  installDrivers(window);
  installHotkeys(window);
  clipboardListener_ = AddClipboardFormatListener(window) != FALSE;
  tray_ = std::make_unique<TrayIcon>(window);
  tray_->add();
  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");

  const std::wstring& settings = config_.settingsPath;
  applyHotkey(readSettingsSection(settings, kHotkeySection));
  applySystem(readSettingsSection(settings, kSystemSection));
  if (hooks_.registerCardHotkeys) hooks_.registerCardHotkeys();
  applySync(readSettingsSection(settings, kSyncSection), false);

  SetTimer(window, kUpdateTimer, kFirstUpdateCheckMs, nullptr);
  return window;
}

void PrimaryWindow::installClipboardWork(HWND window) {
  paste_ = std::make_unique<clipboard::PasteBack>(config_.database, config_.cardsDirectory, window);
  // Tests may put their own capture in place; otherwise the real one records each change.
  if (hooks_.capture) return;
  capture_ = std::make_unique<clipboard::ClipboardCapture>(config_.cardsDirectory, config_.database,
                                                           GetModuleHandleW(nullptr), window);
  hooks_.capture = [this](HWND source, int status) {
    clipboard::CaptureRequest request;
    request.paused = paused_;
    request.temporaryStatus = status == -3;
    request.sourceWindow = source;
    request.onInserted = [this](const std::string& cardId) { sendCapturedCard(cardId); };
    // Another program (or the system's own clipboard bridge) may hold the clipboard for a moment
    // right after the change. Rather than lose the copy, try again a few times from a timer, so
    // the loop (hotkeys, the panel) runs in between; the sequence number keeps a change that was
    // captured meanwhile from being captured twice.
    const bool busy = capture_->capture(request) == clipboard::CaptureOutcome::ClipboardBusy;
    if (busy && captureRetries_ < kCaptureRetries) {
      ++captureRetries_;
      SetTimer(windowHandle_, kCaptureRetryTimer, kCaptureRetryMs, nullptr);
    }
  };
  if (!hooks_.setCaptureSound) {
    hooks_.setCaptureSound = [this](bool on) { capture_->setSoundEnabled(on); };
  }
}

void PrimaryWindow::setLastForeground(HWND window) {
  if (const HWND other = otherProgramWindow(window)) lastForeground_ = other;
}

HWND PrimaryWindow::pasteTarget() {
  if (lastForeground_ != nullptr && !IsWindow(lastForeground_)) lastForeground_ = nullptr;
  if (lastForeground_ != nullptr) return lastForeground_;
  return otherProgramWindow(GetForegroundWindow());
}

bool PrimaryWindow::show(const RECT*) {
  if (windowHandle_ == nullptr) return false;
  KillTimer(windowHandle_, kHideFallbackTimer);
  const HWND foreground = GetForegroundWindow();
  // The foreground hook is not told of every activation (it misses many under Wine): the window
  // the user called the panel from is the one a paste must reach.
  setLastForeground(foreground);
  const MonitorArea area = monitorRect(foreground, POINT{0, 0}, false);
  const RECT place{area.rect.left, area.rect.top, area.rect.right - area.rect.left,
                   area.rect.bottom - area.rect.top};
  return Win32Window::show(&place);
}

void PrimaryWindow::afterShow() {
  sendWindowEvent("afterShow");
}

void PrimaryWindow::onWindowEventListen() {
  // An activation while the UI was still starting showed the panel with nobody to tell; the UI
  // keeps a panel it was not told about transparent, so it hears of the show now.
  if (windowHandle_ != nullptr && IsWindowVisible(windowHandle_)) afterShow();
}

bool PrimaryWindow::beforeHide() {
  const bool taken = sendWindowEvent("beforeHide");
  // The UI slides the panel out and then hides it; should it never get there, the panel must
  // not be left invisible yet in front of everything.
  if (taken && windowHandle_ != nullptr) {
    SetTimer(windowHandle_, kHideFallbackTimer, kHideFallbackMs, nullptr);
  }
  return taken;
}

void PrimaryWindow::updateTheme(HWND window) {
  enableBlurBehind(window);
}

bool PrimaryWindow::sendWindowEvent(const std::string& text) {
  const bool sent = sendOwnWindowEvent(text);
  if (hooks_.preferenceWindowEvent) hooks_.preferenceWindowEvent(text);
  return sent;
}

void PrimaryWindow::layout() {
  if (windowHandle_ == nullptr) return;
  RECT rect{};
  GetWindowRect(windowHandle_, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const MonitorArea area = monitorRect(nullptr, POINT{rect.left, rect.top}, false);
  const unsigned dpi = VelmoraGetDpiForMonitor(area.monitor);
  // Right after a move to a monitor of another DPI the size is not final yet: the next layout
  // on that monitor places the strip.
  if (lastDpi_ == 0 || lastDpi_ == dpi) {
    const int strip = stripHeight(height, dpi);
    if (childContent_ != nullptr) MoveWindow(childContent_, 0, height - strip, width, strip, FALSE);
    SetWindowRgn(windowHandle_, CreateRectRgn(0, height - strip, width, height), TRUE);
  }
  lastDpi_ = dpi;
}

void PrimaryWindow::applySystem(const SettingsSection& values) {
  if (auto it = values.find("enable_sound"); it != values.end()) {
    if (hooks_.setCaptureSound) hooks_.setCaptureSound(it->second == "true");
  }
  const auto icon = values.find("enable_status_icon");
  const bool iconOn = icon != values.end() && icon->second == "true";
  if (tray_) {
    if (iconOn || !showHotkeyRegistered_) {
      // Without a show hotkey the icon is the only way back to the panel: it stays.
      tray_->add();
    } else {
      tray_->remove();
    }
  }
  if (auto it = values.find("auto_start"); it != values.end()) setAutoStart(it->second == "true");
  if (auto it = values.find("move_after_paste"); it != values.end()) {
    moveAfterPaste_ = it->second == "true";
  }
}

void PrimaryWindow::applyHotkey(const SettingsSection& values) {
  if (hooks_.applyHotkey) hooks_.applyHotkey(values);
}

void PrimaryWindow::applySync(const SettingsSection& values, bool startNow) {
  if (hooks_.applySync) hooks_.applySync(values, startNow);
}

bool PrimaryWindow::handleTrayCommand(UINT command) {
  switch (command) {
    case kTrayShow:
      show();
      return true;
    case kTrayCreateCards:
      openCreateCardWindow(std::nullopt);
      return true;
    case kTrayPreference:
      openPreferenceWindow();
      return true;
    case kTrayAbout:
      openAboutWindow();
      return true;
    case kTrayPause:
      paused_ = !paused_;
      return true;
    case kTrayExit:
      closeEditingWindows();
      destroy();
      return true;
    default:
      return false;
  }
}

void PrimaryWindow::showTrayMenu(WPARAM anchor) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayMenuResource));
  if (menu == nullptr) return;
  HMENU items = GetSubMenu(menu, 0);
  if (items != nullptr) {
    CheckMenuItem(items, kTrayPause, MF_BYCOMMAND | (paused_ ? MF_CHECKED : MF_UNCHECKED));
    // In front, so that the menu closes when the user clicks elsewhere.
    SetForegroundWindow(windowHandle_);
    const int x = static_cast<short>(LOWORD(anchor));
    const int y = static_cast<short>(HIWORD(anchor));
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) == 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    TrackPopupMenuEx(items, TPM_RIGHTBUTTON | align, x, y, windowHandle_, nullptr);
  }
  DestroyMenu(menu);
}

LRESULT PrimaryWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      if (tray_) tray_->remove();
      break;
    case WM_CLOSE:
      hide(true);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam != FALSE) {
        if (childContent_ != nullptr) SetFocus(childContent_);
        return 0;
      }
      if (autoHide_) {
        hide(false);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (handleTrayCommand(LOWORD(wParam))) return 0;
      break;
    case WM_TIMER:
      if (wParam == kHideFallbackTimer) {
        KillTimer(window, kHideFallbackTimer);
        hide(true);
      } else if (wParam == kUpdateTimer) {
        // One-shot: the update driver re-arms it after its check.
        KillTimer(window, kUpdateTimer);
        if (hooks_.updateCheck) hooks_.updateCheck();
      } else if (wParam == kCaptureRetryTimer) {
        KillTimer(window, kCaptureRetryTimer);
        if (!paused_ && hooks_.capture) hooks_.capture(pasteTarget(), captureStatus());
      } else if (wParam == kSyncTimer) {
        KillTimer(window, kSyncTimer);
        applySync(readSettingsSection(config_.settingsPath, kSyncSection), true);
      }
      return 0;
    case WM_HOTKEY: {
      // 0 and 4 to 255 are no hotkeys of this window.
      const auto id = static_cast<int>(wParam);
      if (id == 0 || (id >= 4 && id <= 255)) break;
      trace::mark("host: hotkey");
      onHotkey(id);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    case WM_CLIPBOARDUPDATE:
      if (paused_ || !hooks_.capture) break;
      // The program in front made the copy: it names the source and is the latest window of
      // another program, which the foreground hook may not have reported.
      setLastForeground(GetForegroundWindow());
      captureRetries_ = 0;
      KillTimer(window, kCaptureRetryTimer);
      hooks_.capture(pasteTarget(), captureStatus());
      return 0;
    case TrayIcon::kCallbackMessage:
      if (guideWindowExists()) return 0;
      if (LOWORD(lParam) == WM_CONTEXTMENU) {
        showTrayMenu(wParam);
        return 0;
      }
      if (LOWORD(lParam) == NIN_SELECT) {
        show();
        return 0;
      }
      break;
    case kActivationMessage:
      if (!guideWindowExists()) show();
      return 0;
    case kRestartMessage:
      restartApplication();
      return 0;
    default:
      if (message != 0 && message == releaseRetiredMessage_) {
        // During the exit the windows go with this one.
        if (!exiting_) retired_.clear();
        return 0;
      }
      if (message != 0 && message == taskbarCreatedMessage_) {
        if (tray_ && tray_->wanted()) {
          tray_->onTaskbarCreated();
          return 0;
        }
      }
      break;
  }
  return EngineWindow::handleMessage(window, message, wParam, lParam);
}

std::unique_ptr<HostPrimaryWindow> makePrimaryWindow(const HostConfig& config,
                                                     std::vector<std::string> arguments) {
  return std::make_unique<PrimaryWindow>(config, std::move(arguments));
}

}  // namespace velmora::host
