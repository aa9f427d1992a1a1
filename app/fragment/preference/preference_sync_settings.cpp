/*
 * Builds the protocol block of the sync tab: a method picker, the address fields for a server or a
 * local folder, and the configure, cancel and apply buttons. The parent passes the saved section
 * in args and receives results through on_apply. This state keeps only the edits made since
 * configure was pressed, and pending() lays them over the section. On apply, the address, path and
 * method are compared with the saved ones. If they are unchanged the values go up at once; if they
 * changed, a confirmation is asked first and a new server is reported.
 */
#include "fragment/preference/preference_sync_settings.h"

#include <any>
#include <memory>

#include "channel/window_manager.h"
#include "component/preference_item.h"
#include "fragment/preference/preference_path_input.h"
#include "fragment/preference/preference_url_input.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/text_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// A missing key gives nullopt, so in the comparisons an absent key and an empty text stay
// distinct.
std::optional<std::string> lookup(const PreferenceMap& map, std::string_view key) {
  auto it = map.find(std::string(key));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

class PreferenceSyncSettingsState : public ui::State<PreferenceSyncSettings> {
 public:
  void init_state() override {
    windowManager_.emplace(DataBridgeScope::of(context()).windowManager());
  }
  void dispose() override { alive_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);
    const PreferenceMap& section = widget().args.section;
    const PreferenceMap values = pending();
    // The method is read from the pending values, so picking "file" swaps in the folder block
    // before apply.
    const SyncMethod method = syncMethodFromText(lookup(values, kSyncMethodKey).value_or(""));

    std::vector<ui::DropdownItem> methods = {
        {.value = "webdav", .child = ui::text("WebDav")},
        {.value = "ftp", .child = ui::text("FTP")},
        {.value = "file", .child = ui::text(std::string(texts.localFilesystem))},
    };
    std::vector<ui::WidgetPtr> controls = {ui::make<ui::DropdownButton>(
        {.items = std::move(methods),
         .value = method == SyncMethod::none ? "webdav" : std::string(syncMethodText(method)),
         .on_changed = [this](const std::string& v) { edit(kSyncMethodKey, v); },
         .enabled = editing_})};
    controls.push_back(ui::make<ui::SizedBox>({.width = 8}));
    if (editing_) {
      controls.push_back(ui::make<ui::TextButton>(
          {.child = ui::text(std::string(texts.cancel)), .on_pressed = [this] { cancel(); }}));
      controls.push_back(ui::make<ui::SizedBox>({.width = 8}));
      std::function<void()> onApply;
      // Apply stays disabled until an edit differs from the saved text. A missing saved key
      // compares as empty, so typing into an empty field and clearing it again is no change.
      if (hasChanges()) onApply = [this] { apply(); };
      controls.push_back(
          ui::make<ui::FilledButton>({.child = ui::text(std::string(texts.apply)),
                                      .on_pressed = onApply,
                                      .background_color = theme.color_scheme.error}));
    } else {
      std::function<void()> onConfig;
      // Editing can start only once the parent's section has loaded.
      if (widget().args.enabled) onConfig = [this] { set_state([this] { editing_ = true; }); };
      controls.push_back(ui::make<ui::TextButton>(
          {.child = ui::text(std::string(texts.configServer)), .on_pressed = onConfig}));
    }

    ui::WidgetPtr block;
    if (method == SyncMethod::file) {
      // The fields are given the saved values. What is typed reaches edits_ only through the
      // changers.
      block = ui::make<PreferencePathInput>(
          {.folder = lookup(section, keyText(SyncPreferenceKeys::syncUrl)),
           .path = lookup(section, kSyncPathKey),
           .read_only = !editing_,
           .on_folder = changer(keyText(SyncPreferenceKeys::syncUrl)),
           .on_path = changer(kSyncPathKey)});
    } else {
      block = ui::make<PreferenceUrlInput>(
          {.url = lookup(section, keyText(SyncPreferenceKeys::syncUrl)),
           .path = lookup(section, kSyncPathKey),
           .user = lookup(section, keyText(SyncPreferenceKeys::syncUser)),
           .password = lookup(section, keyText(SyncPreferenceKeys::syncPassword)),
           .read_only = !editing_,
           .on_url = changer(keyText(SyncPreferenceKeys::syncUrl)),
           .on_path = changer(kSyncPathKey),
           .on_user = changer(keyText(SyncPreferenceKeys::syncUser)),
           .on_password = changer(keyText(SyncPreferenceKeys::syncPassword))});
    }

    // A reported sync error replaces the configuration hint and is shown as an error.
    const auto& error = widget().args.error_text;
    return ui::make<PreferenceItem>(
        {.label = std::string(texts.protocol),
         .child =
             ui::row({.children = std::move(controls), .main_axis_size = ui::MainAxisSize::kMin}),
         .children = {ui::make<ui::SizedBox>({.height = 8}), block},
         .margin = ui::EdgeInsets::symmetric(0, 12),
         .note_padding = ui::EdgeInsets::only(0, 4, 0, 0),
         .note = error ? *error : "* " + std::string(texts.configServerNote),
         .note_is_error = error.has_value()});
  }

 private:
  // The section with what was typed or picked since editing began laid over it. What was typed
  // stays pending when the page redraws for other reasons (a sync event, a check box).
  PreferenceMap pending() const {
    PreferenceMap values = widget().args.section;
    for (const auto& [k, v] : edits_) values[k] = v;
    return values;
  }

  bool hasChanges() const {
    const PreferenceMap& section = widget().args.section;
    // Example: with a saved url "a" and edits_ {url: "a"}, nothing differs and this returns false.
    for (const auto& [k, v] : edits_) {
      if (lookup(section, k).value_or("") != v) return true;
    }
    return false;
  }

  std::function<void(const std::string&)> changer(std::string_view key) {
    // The key is copied into the callback, so it does not depend on where the view's text lives.
    return [this, key = std::string(key)](const std::string& v) { edit(key, v); };
  }

  void edit(std::string_view key, const std::string& value) {
    set_state([&] { edits_[std::string(key)] = value; });
  }

  void cancel() {
    set_state([this] {
      editing_ = false;
      edits_.clear();
    });
  }

  void finish(const PreferenceMap& values, bool newServer) {
    // Leaves editing and drops the edits before calling the parent. values is the caller's own
    // copy, so clearing edits_ does not affect it.
    set_state([this] {
      editing_ = false;
      edits_.clear();
    });
    if (widget().args.on_apply) widget().args.on_apply(values, newServer);
  }

  void apply() {
    const PreferenceMap& section = widget().args.section;
    const PreferenceMap values = pending();
    const std::string url(keyText(SyncPreferenceKeys::syncUrl));
    const std::string path(kSyncPathKey);
    const std::string method(kSyncMethodKey);
    // Another method is another server, even at the same address.
    if (lookup(values, url) == lookup(section, url) &&
        lookup(values, path) == lookup(section, path) &&
        lookup(values, method) == lookup(section, method)) {
      finish(values, false);
      return;
    }
    const AppLocalizations& texts = *AppLocalizations::of(context());
    auto result = ui::show_alert_dialog(
        context(),
        {.content = ui::text(std::string(texts.applyServerChangeQuestion)),
         .actions = {ui::dialog_action(std::string(texts.cancel)),
                     ui::dialog_action(std::string(texts.confirm), std::string("confirm"))}});
    std::weak_ptr<bool> alive = alive_;
    WindowManager windowManager = *windowManager_;
    // values is captured by copy, so the confirmed settings outlive this state.
    result->then([this, alive, windowManager, values](const std::any& chosen) {
      const auto* s = std::any_cast<std::string>(&chosen);
      if (s == nullptr || *s != "confirm") return;
      // With the page still here, the parent stores the values and clears the state after its own
      // save.
      if (!alive.expired()) {
        finish(values, true);
        return;
      }
      // The page went before the answer: the confirmed settings are stored all the same, and
      // only then is the old server's sync state cleared.
      windowManager.setSyncPreference(values).then(
          [windowManager](const Done&) { windowManager.removeSyncState(); });
    });
  }

  std::optional<WindowManager> windowManager_;
  // Only the keys typed or picked since editing began; it is cleared by cancel and finish.
  PreferenceMap edits_;
  // While true, the picker and the fields are editable and cancel and apply are shown instead of
  // configure.
  bool editing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// Each widget instance gets a fresh state, and all the behaviour lives in
// PreferenceSyncSettingsState.
std::unique_ptr<ui::StateBase> PreferenceSyncSettings::create_state() const {
  return std::make_unique<PreferenceSyncSettingsState>();
}

}  // namespace velmora::app
