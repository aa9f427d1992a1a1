/*
 * Builds the sync settings tab, plus two helpers it uses: mapping error names to texts and finding
 * the folder above the card data. On init the state fetches the sync section, the card data path
 * and the current sync status, and listens for window events. Those events move status_ between -1
 * (cancelled), 0 (finished or idle), 1 (started) and 2 (a syncData report). Edits from the check
 * lines, the interval and PreferenceSyncSettings go into the edited copy. save() sends the whole
 * map when it differs, both on apply and on dispose, and the callbacks check alive_ before
 * touching the state.
 */
#include "fragment/preference/preference_sync.h"

#include <any>
#include <memory>
#include <optional>

#include "channel/window_manager.h"
#include "component/preference_item.h"
#include "ext/preference_keys.h"
#include "ext/time_ext.h"
#include "fragment/preference/library_ext.h"
#include "fragment/preference/preference_check_line.h"
#include "fragment/preference/preference_duration_line.h"
#include "fragment/preference/preference_section.h"
#include "fragment/preference/preference_sync_settings.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/filled_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {

// Matches known error names exactly. Any other name, including an empty one, comes back unchanged.
std::string syncErrorText(const AppLocalizations& texts, std::string_view name) {
  if (name == "ServiceError") return std::string(texts.errorConnectingToServer);
  if (name == "LocalFileError") return std::string(texts.writingToLocalFileFailed);
  if (name == "LocalDataError") return std::string(texts.failedToReadDatabase);
  if (name == "ResourceLocked") return std::string(texts.waitForSyncToEnd);
  if (name == "ByteOutOfRange") return std::string(texts.dataOutOfRange);
  if (name == "ByteFormatError") return std::string(texts.dataFormatError);
  if (name == "UpdateError") return std::string(texts.dataUpdateError);
  return std::string(name);
}

// Example: "/data/cards/" loses its trailing separator, is cut at the last "/", and gives "/data".
// A lone "/" is kept whole because the loop stops at one character.
std::string parentFolder(std::string_view path) {
  const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  while (path.size() > 1 && isSeparator(path.back())) path.remove_suffix(1);
  const auto cut = path.find_last_of("/\\");
  // A bare name has no folder part: "cards" gives ".".
  if (cut == std::string_view::npos) return ".";
  std::string_view parent = path.substr(0, cut);
  // A root keeps its separator: "/" and "C:\".
  if (parent.empty() || parent.back() == ':') return std::string(path.substr(0, cut + 1));
  return std::string(parent);
}

namespace {

constexpr ui::Color kRedAccent{0xFFFF5252};

class PreferenceSyncState : public ui::State<PreferenceSync> {
 public:
  void init_state() override {
    DataBridge& bridge = DataBridgeScope::of(context());
    windowManager_.emplace(bridge.windowManager());
    // Non-owning pointer to the bridge's library. It is read for the last sync time at init and
    // whenever the status changes.
    library_ = &bridge.defaultCommonLibrary();
    std::weak_ptr<bool> alive = alive_;
    windowManager_->getSyncPreference().then(
        [this, alive](const std::optional<PreferenceMap>& answer) {
          if (!alive.expired()) set_state([&] { section_.load(answer); });
        });
    // Only the folder that holds the card data is shown. A missing answer leaves dataPath_ empty
    // and the row hidden.
    windowManager_->getCardDataPath().then([this, alive](const std::optional<std::string>& cards) {
      if (alive.expired() || !cards) return;
      set_state([&] { dataPath_ = parentFolder(*cards); });
    });
    windowManager_->syncDataStatus().then([this, alive](const std::optional<int64_t>& status) {
      // A missing status counts as 0. At init this is the current value, so setStatus does nothing
      // then.
      if (!alive.expired()) setStatus(static_cast<int>(status.value_or(0)));
    });
    // The listener captures this without a liveness check, so it must be cancelled in dispose
    // before the state goes.
    cancel_ = windowManager_->listenWindow([this](const std::string& event) { onEvent(event); });
    lastSyncTime_ = CommonLibraryExt::lastSyncTime(*library_);
  }

  void dispose() override {
    // Order matters: stop the events, mark the page gone, then save. Save's own callback then sees
    // alive_ expired and only makes the host-side calls.
    if (cancel_) cancel_();
    alive_.reset();
    save();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);
    const ui::EdgeInsets rowMargin = ui::EdgeInsets::symmetric(0, 12);

    std::optional<std::string> errorText;
    // lastError_ is set by a syncData event that carries an error name and cleared by one that
    // carries none.
    if (lastError_) errorText = syncErrorText(texts, *lastError_);
    std::vector<ui::WidgetPtr> rows;
    rows.push_back(ui::make<PreferenceSyncSettings>(
        {.error_text = errorText,
         .section = section_.edited,
         .enabled = section_.ready,
         .on_apply = [this](const PreferenceMap& pending, bool newServer) {
           apply(pending, newServer);
         }}));

    // The interval field is enabled only when the section is loaded and the periodic-sync flag
    // exists and is not "false". A missing key disables it.
    const auto interval = section_.value(keyText(SyncPreferenceKeys::enableSyncDuration));
    auto intervalLine = ui::make<PreferenceDurationLine>(
        {.value = section_.value(keyText(SyncPreferenceKeys::syncDuration)),
         .default_unit = "min",
         .units = {{"sec", texts.seconds(0)},
                   {"min", texts.minutes(0)},
                   {"hour", texts.hours(0)},
                   {"d", texts.days(0)}},
         .hint = std::string(texts.intervalTime),
         .enabled = section_.ready && interval.has_value() && *interval != "false",
         .on_store = [this](const std::string& v) {
           store(keyText(SyncPreferenceKeys::syncDuration), v);
         }});

    std::function<void()> onStart;
    // Start gets no callback, and so stays disabled, unless canStart passes. The handler holds its
    // own copy of the window manager rather than this state.
    if (canStart()) {
      WindowManager windowManager = *windowManager_;
      onStart = [windowManager] { windowManager.startSync(); };
    }
    std::function<void()> onClear;
    // Clearing is offered only at status 0 or -1. Status 1 or 2 leaves the button disabled.
    if (status_ <= 0) onClear = [this] { confirmClear(); };
    auto buttons = ui::row(
        {.children =
             {ui::make<ui::FilledButton>(
                  {.child = ui::text(std::string(status_ < 1 ? texts.startSync : texts.syncing)),
                   .on_pressed = onStart}),
              ui::make<ui::SizedBox>({.width = 12}),
              ui::make<ui::FilledButton>({.child = ui::text(std::string(texts.clearSyncState)),
                                          .on_pressed = onClear,
                                          .background_color = theme.color_scheme.error})},
         .main_axis_size = ui::MainAxisSize::kMin});

    rows.push_back(ui::make<PreferenceItem>(
        {.label = std::string(texts.syncMethod),
         .child = checkLine(SyncPreferenceKeys::syncOnLaunch, texts.syncAtAppStart),
         .children = {checkLine(SyncPreferenceKeys::enableSyncDuration, texts.syncAtTime),
                      intervalLine, ui::make<ui::SizedBox>({.height = 8}), buttons},
         .margin = rowMargin,
         .note_padding = ui::EdgeInsets::only(0, 4, 0, 0),
         .note = statusText(texts)}));

    // The data path row appears only once the host has answered with a non-empty path.
    if (dataPath_ && !dataPath_->empty()) {
      rows.push_back(ui::make<PreferenceItem>(
          {.label = std::string(texts.dataPath), .margin = rowMargin, .note = *dataPath_}));
    }
    return ui::single_child_scroll_view(
        {.child =
             ui::column({.children = std::move(rows), .main_axis_size = ui::MainAxisSize::kMin})});
  }

 private:
  ui::WidgetPtr checkLine(SyncPreferenceKeys key, std::string_view label) {
    const std::string keyName(keyText(key));
    return ui::make<PreferenceCheckLine>(
        {.value = section_.value(keyName),
         .label = std::string(label),
         .on_changed = [this, keyName](bool on) { store(keyName, on ? "true" : "false"); },
         .available = section_.ready});
  }

  // A running status comes first. Otherwise the last sync time from the library is formatted by
  // TimeExt, and having none gives the never-synced text.
  std::string statusText(const AppLocalizations& texts) const {
    if (status_ >= 1) return std::string(texts.syncing) + "...";
    if (!lastSyncTime_) return std::string(texts.neverSyncedBefore);
    return std::string(texts.syncAt) + " " + TimeExt::timeText(*lastSyncTime_, false);
  }

  // A run needs the address, and for a server the login too: a local folder has no login fields,
  // and the host starts a folder run without one.
  bool canStart() const {
    // A key counts only when it exists and its text is not empty.
    auto present = [this](SyncPreferenceKeys key) {
      auto v = section_.value(keyText(key));
      return v && !v->empty();
    };
    if (!present(SyncPreferenceKeys::syncUrl)) return false;
    const SyncMethod method = syncMethodFromText(section_.value(kSyncMethodKey).value_or(""));
    if (!syncMethodNeedsServer(method)) return true;
    return present(SyncPreferenceKeys::syncUser) && present(SyncPreferenceKeys::syncPassword);
  }

  // Events read "name" or "name:detail". The name is the text before the first colon; for syncData
  // the error is the text after the last colon. "syncData:ServiceError" sets lastError_ to
  // "ServiceError", a plain "syncData" clears it, and unknown names are ignored.
  void onEvent(const std::string& event) {
    const auto colon = event.find(':');
    const std::string_view name = std::string_view(event).substr(0, colon);
    if (name == "syncData") {
      std::optional<std::string> error;
      if (colon != std::string::npos) error = event.substr(event.rfind(':') + 1);
      lastError_ = error;
      // The redraw is forced because a new report can change the error while the status stays at
      // 2.
      setStatus(2, true);
    } else if (name == "syncDataStart") {
      setStatus(1);
    } else if (name == "syncDataFinish") {
      setStatus(0);
    } else if (name == "syncDataCancel") {
      setStatus(-1);
    }
  }

  void setStatus(int status, bool redraw = false) {
    // The same status without a forced redraw does nothing. Only a real change rereads the last
    // sync time, while a forced redraw with the same status just rebuilds.
    if (status == status_ && !redraw) return;
    set_state([&] {
      if (status != status_) {
        status_ = status;
        lastSyncTime_ = CommonLibraryExt::lastSyncTime(*library_);
      }
    });
  }

  void store(std::string_view key, const std::string& value) {
    // Edits made before the section has loaded are dropped, so a partial map is never saved.
    if (!section_.ready) return;
    set_state([&] { section_.edited[std::string(key)] = value; });
  }

  void apply(const PreferenceMap& pending, bool newServer) {
    // The values handed up by the settings block are laid over the edited copy first, so that save
    // sends them. newServer tells save to clear the sync state after storing.
    set_state([&] {
      for (const auto& [k, v] : pending) section_.edited[k] = v;
    });
    save(newServer);
  }

  // Sends the section when it differs from what the host holds. The reference becomes what was
  // sent once the host has taken it, so later edits still count as changes. For a new server the
  // local sync state is cleared only once the host has stored its settings, also when the page
  // has gone by then: a failed save keeps the state that belongs to the stored server.
  void save(bool newServer = false) {
    // Nothing to send means the host already holds these texts, so for a new server the state is
    // cleared at once. Before the section has loaded, nothing is cleared.
    if (!section_.changed()) {
      if (newServer && section_.ready) clearSyncState();
      return;
    }
    // The sent map is copied into the callback, so loaded becomes exactly what the host took even
    // if edits happen in the meantime.
    PreferenceMap sent = section_.edited;
    std::weak_ptr<bool> alive = alive_;
    WindowManager windowManager = *windowManager_;
    windowManager.setSyncPreference(sent).then(
        [this, alive, sent, newServer, windowManager](const Done&) {
          if (newServer) windowManager.removeSyncState();
          if (alive.expired()) return;
          // From now on, edits are compared against what was sent, so an unchanged page does not
          // send again on dispose.
          section_.loaded = sent;
          if (newServer) set_state([this] { lastSyncTime_.reset(); });
        });
  }

  // Used when the settings already match: clears the host-side state and the shown last sync time
  // together.
  void clearSyncState() {
    windowManager_->removeSyncState();
    set_state([this] { lastSyncTime_.reset(); });
  }

  void confirmClear() {
    const AppLocalizations& texts = *AppLocalizations::of(context());
    auto result = ui::show_alert_dialog(
        context(), {.title = ui::text(std::string(texts.clearLocalSyncState)),
                    .content = ui::text(std::string(texts.clearLocalSyncStateNote)),
                    .actions = {ui::dialog_action(std::string(texts.cancel)),
                                ui::dialog_action(std::string(texts.clear), std::string("clear"),
                                                  kRedAccent)}});
    // The clear request goes out even if the page has gone by the time of the answer. Only the
    // redraw is guarded.
    std::weak_ptr<bool> alive = alive_;
    WindowManager windowManager = *windowManager_;
    result->then([this, alive, windowManager](const std::any& chosen) {
      const auto* s = std::any_cast<std::string>(&chosen);
      if (s == nullptr || *s != "clear") return;
      windowManager.removeSyncState();
      if (!alive.expired()) set_state([this] { lastSyncTime_.reset(); });
    });
  }

  std::optional<WindowManager> windowManager_;
  CommonLibrary* library_ = nullptr;
  PreferenceSection section_;
  // -1 cancelled, 0 idle or finished, 1 running, 2 a run has reported. Values of 1 and up show the
  // syncing texts.
  int status_ = 0;
  std::optional<std::string> lastError_;
  std::optional<std::string> dataPath_;
  // Reset after the sync state is cleared, so the note reads never-synced until a status change
  // rereads it from the library.
  std::optional<DateTime> lastSyncTime_;
  // Cancels the window event listener. It is called in dispose and may be empty if listening gave
  // none.
  EventStream::Cancel cancel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// Each widget instance gets a fresh state, and all the behaviour lives in PreferenceSyncState.
std::unique_ptr<ui::StateBase> PreferenceSync::create_state() const {
  return std::make_unique<PreferenceSyncState>();
}

}  // namespace velmora::app
