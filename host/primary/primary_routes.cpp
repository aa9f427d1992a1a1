// The primary window's side of the secondary windows: opening, reusing and showing them, what
// each may reach of this window, and what happens when each goes away.
#include <chrono>

#include "core/settings.h"
#include "primary/primary_window.h"

namespace velmora::host {
namespace {

// How long the exit waits for the pages of closing windows to finish (their "close" and the
// delayed destroy take about 100 ms).
constexpr auto kExitCloseWait = std::chrono::seconds(3);

}  // namespace

PrimaryWindow::SecondaryWindowPtr& PrimaryWindow::secondarySlot(RouteKind kind) {
  return secondary_[static_cast<int>(kind)];
}

SecondaryWindow* PrimaryWindow::secondaryWindow(RouteKind kind) const {
  return secondary_[static_cast<int>(kind)].get();
}

void PrimaryWindow::installRouteHooks() {
  releaseRetiredMessage_ = RegisterWindowMessageW(L"org.qorbix.velmora.releaseSecondaryWindow");
  // Every window event of the panel also reaches the preferences page while it is open.
  hooks_.preferenceWindowEvent = [this](const std::string& text) {
    if (SecondaryWindow* preference = secondaryWindow(RouteKind::kPreference)) {
      preference->sendWindowEvent(text);
    }
  };
}

void PrimaryWindow::openGuideWindow(std::function<void()> completion) {
  guideCompletion_ = std::move(completion);
  openSecondaryWindow(RouteKind::kGuide, routeFor(RouteKind::kGuide));
}

void PrimaryWindow::openAboutWindow() {
  openSecondaryWindow(RouteKind::kAbout, routeFor(RouteKind::kAbout));
}

void PrimaryWindow::openPreferenceWindow() {
  openSecondaryWindow(RouteKind::kPreference, routeFor(RouteKind::kPreference));
}

void PrimaryWindow::openCreateCardWindow(const std::optional<std::string>& tagId) {
  openSecondaryWindow(RouteKind::kCreateCard, routeFor(RouteKind::kCreateCard, tagId));
}

void PrimaryWindow::openEditorWindow(const std::string& cardId) {
  openSecondaryWindow(RouteKind::kEditor, routeFor(RouteKind::kEditor, cardId));
}

void PrimaryWindow::openPreviewWindow(const std::string& cardId) {
  openSecondaryWindow(RouteKind::kPreview, routeFor(RouteKind::kPreview, cardId));
}

void PrimaryWindow::openSecondaryWindow(RouteKind kind, const std::string& route) {
  if (kind == RouteKind::kAbout || kind == RouteKind::kPreference) {
    if (SecondaryWindow* guide = secondaryWindow(RouteKind::kGuide)) {
      guide->show();
      return;
    }
  }
  SecondaryWindowPtr& slot = secondarySlot(kind);
  if (slot) {
    // An editor or preview is reused for the new card; a create-card window keeps its tag.
    if (kind == RouteKind::kEditor || kind == RouteKind::kPreview) slot->setRoute(route);
    slot->show();
    return;
  }

  const RouteTraits& traits = routeTraits(kind);
  SecondaryWindow::ForwardSettings settings;
  if (traits.forwardsSettings) {
    settings = [this](const SettingsSection& values, const std::string& section) {
      applyForwardedSettings(values, section);
    };
  }
  SecondaryWindow::ForwardCall calls;
  if (traits.forwardsCalls) {
    calls = [this](const codec::MethodCall& call, std::unique_ptr<channel::MethodResult> result) {
      handleMethodCall(call, std::move(result));
    };
  }
  slot.reset(new SecondaryWindow(
      config_, route, [this, kind] { onSecondaryDestroyed(kind); }, std::move(settings),
      std::move(calls)));
  slot->setSize(RECT{0, 0, traits.width, traits.height}, traits.centred);
  SecondaryWindow* window = slot.get();
  const bool created = window->create(L"");

  if (!created && kind == RouteKind::kGuide) {
    // A guide that cannot start must not keep the panel unreachable: the gate goes with it.
    // The first run is not complete, so the marker is not written.
    window->clearOnDestroyed();
    window->destroy();
    retired_.push_back(std::move(slot));
    guideCompletion_ = nullptr;
    show();
    return;
  }
  // Any other window that failed stays in its slot: later requests only try to show it.
  if (!created) return;
  if (kind == RouteKind::kPreference) {
    // The hotkey page records combinations: none of the settings hotkeys may take them first.
    applyHotkey(SettingsSection{});
  }
  window->show();
}

void PrimaryWindow::onSecondaryDestroyed(RouteKind kind) {
  SecondaryWindowPtr& slot = secondarySlot(kind);
  // Its engine may be on the stack right now (a close the page asked for): the object goes with
  // a later message of this window.
  retired_.push_back(std::move(slot));
  if (windowHandle_ != nullptr) PostMessageW(windowHandle_, releaseRetiredMessage_, 0, 0);

  switch (kind) {
    case RouteKind::kGuide: {
      if (!exiting_) show();
      std::function<void()> completion = std::move(guideCompletion_);
      guideCompletion_ = nullptr;
      if (completion) completion();
      break;
    }
    case RouteKind::kPreference:
      applyHotkey(readSettingsSection(config_.settingsPath, kHotkeySection));
      break;
    case RouteKind::kCreateCard:
    case RouteKind::kEditor:
      if (!exiting_) show();
      break;
    case RouteKind::kAbout:
    case RouteKind::kPreview:
      break;
  }
}

void PrimaryWindow::applyForwardedSettings(const SettingsSection& values,
                                           const std::string& section) {
  if (section == "hotkey") {
    applyHotkey(values);
  } else if (section == "system") {
    applySystem(values);
  } else if (section == "sync") {
    applySync(values, false);
  }
}

int PrimaryWindow::captureStatus() const {
  constexpr int kTemporaryCard = -3;
  return secondaryWindow(RouteKind::kCreateCard) != nullptr ? kTemporaryCard : 0;
}

void PrimaryWindow::sendCapturedCard(const std::string& cardId) {
  if (SecondaryWindow* createCard = secondaryWindow(RouteKind::kCreateCard)) {
    createCard->sendPasteboardEvent(cardId);
  } else {
    sendPasteboardEvent(cardId);
  }
}

void PrimaryWindow::closeEditingWindows() {
  exiting_ = true;
  constexpr RouteKind kSaving[] = {RouteKind::kEditor, RouteKind::kCreateCard,
                                   RouteKind::kPreference};
  auto closing = [this, &kSaving] {
    for (RouteKind kind : kSaving) {
      const SecondaryWindow* window = secondaryWindow(kind);
      if (window != nullptr && window->windowHandle() != nullptr) return true;
    }
    return false;
  };
  if (!closing()) return;
  for (RouteKind kind : kSaving) {
    const SecondaryWindow* window = secondaryWindow(kind);
    if (window != nullptr && window->windowHandle() != nullptr) {
      SendMessageW(window->windowHandle(), WM_CLOSE, 0, 0);
    }
  }
  // The pages get their "close" and the windows go 100 ms later, through this loop.
  const auto end = std::chrono::steady_clock::now() + kExitCloseWait;
  bool quit = false;
  WPARAM quitCode = 0;
  while (closing() && std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = message.wParam;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (closing()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  // A quit seen on the way belongs to the outer loop.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void PrimaryWindow::releaseSecondaryWindows() {
  constexpr RouteKind kOrder[] = {RouteKind::kPreview, RouteKind::kEditor, RouteKind::kCreateCard,
                                  RouteKind::kGuide,   RouteKind::kAbout,  RouteKind::kPreference};
  for (RouteKind kind : kOrder) {
    SecondaryWindowPtr& slot = secondarySlot(kind);
    if (!slot) continue;
    // Going with the program is no completion of the window's work (the guide's marker above
    // all): only the native window goes.
    slot->clearOnDestroyed();
    slot->destroy();
    slot.reset();
  }
  retired_.clear();
}

}  // namespace velmora::host
