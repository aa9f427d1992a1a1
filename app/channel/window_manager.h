#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channel/event_stream.h"
#include "channel/pending.h"
#include "channel/window_channels.h"
#include "ext/preference_keys.h"

namespace velmora::app {

struct AnchorPoint {
  double x = 0;
  double y = 0;
};

struct NotifyOptions {
  int32_t type = 0;    // 1 a tag, 2 an app, anything else a card
  int32_t action = 0;  // -1 when a tag was removed
};

struct PasteOptions {
  bool plainText = false;
  bool apply = true;  // false: only put the card on the clipboard
};

struct ReloadTagOptions {
  std::optional<std::vector<std::string>> updated;
  std::optional<std::vector<std::string>> removed;
};

// The UI's client of the host's window channel. It holds no state of its own: every client of a
// UI instance talks over the same channels, so pages may make as many as they like.
class WindowManager {
 public:
  explicit WindowManager(WindowChannels& channels) : channels_(&channels) {}

  // A null reply reads as false.
  Pending<bool> isWindowZoomed() const;
  Pending<Done> zoomWindow(bool enable) const;
  // Without an argument the host hides at once; with true it runs the hide handshake.
  Pending<std::optional<bool>> hideWindow(std::optional<bool> handshake = std::nullopt) const;
  Pending<std::optional<std::string>> getCardDataPath() const;

  Pending<std::optional<PreferenceMap>> getSystemPreference() const;
  Pending<std::optional<PreferenceMap>> getSyncPreference() const;
  Pending<std::optional<PreferenceMap>> getHotkeyPreference() const;
  Pending<Done> setSystemPreference(const PreferenceMap& section) const;
  Pending<Done> setSyncPreference(const PreferenceMap& section) const;
  Pending<Done> setHotkeyPreference(const PreferenceMap& section) const;

  // A null reply reads as false.
  Pending<bool> isWindowAutoHideEnabled() const;
  Pending<Done> autoHideWindow(bool enable) const;
  Pending<Done> openPreferenceWindow() const;
  Pending<Done> openCardCreateWindow(std::optional<std::string> tagId = std::nullopt) const;
  Pending<Done> openCardEditWindow(const std::string& cardId) const;
  // The chosen action text ("paste", "setTag:<id>", ...), or none when nothing was chosen.
  Pending<std::optional<std::string>> openCardContextMenu(AnchorPoint anchor,
                                                          const std::string& cardId, bool editable,
                                                          bool openable, double pixelRatio) const;
  Pending<Done> cleanUntagCard() const;
  Pending<Done> notifyDataChanged(const std::string& id, NotifyOptions options = {}) const;
  Pending<Done> reloadTag(ReloadTagOptions lists = {}) const;
  Pending<Done> reloadCardHotkey(const std::string& cardId) const;
  Pending<Done> pasteCard(const std::string& cardId, PasteOptions options = {}) const;
  Pending<Done> pasteMultipleCard(const std::vector<std::string>& cardIds) const;
  Pending<Done> removeSyncState() const;
  Pending<Done> startSync() const;
  Pending<std::optional<int64_t>> syncDataStatus() const;
  // Above 1: an update is ready.
  Pending<std::optional<int64_t>> checkUpdateStatus() const;
  // The update description's JSON text, or none.
  Pending<std::optional<std::string>> checkUpdate() const;
  Pending<std::optional<std::string>> installUpdate() const;
  Pending<std::optional<std::string>> restartApp() const;

  // Subscribes to the window events ("close", "afterShow", ...); the result ends the subscription.
  EventStream::Cancel listenWindow(EventStream::Handler handler) const;
  // Subscribes to the data-changed notices ("<id>", "<id>:card", ...).
  EventStream::Cancel listenPasteboard(EventStream::Handler handler) const;

 private:
  Pending<codec::Value> call(std::string_view method, codec::Value argument = {}) const {
    return channels_->window().invokeMethod(method, std::move(argument));
  }

  WindowChannels* channels_;
};

}  // namespace velmora::app
