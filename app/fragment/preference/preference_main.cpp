/*
 * Builds the general settings tab as a stateful page that works on one PreferenceSection. On init
 * it asks the window manager for the "system" section and loads the answer under set_state. Every
 * check line and the duration line write through store(), which edits only the copy, and only once
 * the section is loaded. On dispose the whole edited map goes back to the host if it differs from
 * what was loaded. "Remove all" opens a confirmation dialog and sends the clean-up call when
 * "clear" is chosen.
 */
#include "fragment/preference/preference_main.h"

#include <memory>
#include <optional>

#include "channel/window_manager.h"
#include "component/preference_item.h"
#include "fragment/preference/preference_check_line.h"
#include "fragment/preference/preference_duration_line.h"
#include "fragment/preference/preference_section.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/filled_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// Colour given to the "clear" action of the remove-all dialog.
constexpr ui::Color kRedAccent{0xFFFF5252};

class PreferenceMainState : public ui::State<PreferenceMain> {
 public:
  void init_state() override {
    // Kept as a member so that dispose and the dialog handler can reach the host without looking
    // up the scope again.
    windowManager_.emplace(DataBridgeScope::of(context()).windowManager());
    // Only a weak reference goes into the callback. Dispose resets alive_, so an answer that
    // arrives after the page is gone is dropped instead of touching a destroyed state.
    std::weak_ptr<bool> alive = alive_;
    windowManager_->getSystemPreference().then(
        [this, alive](const std::optional<PreferenceMap>& answer) {
          if (alive.expired()) return;
          // load ignores an empty answer, so a failed fetch leaves the section not ready and every
          // control disabled.
          set_state([&] { section_.load(answer); });
        });
  }

  void dispose() override {
    // Marks the page gone before the last save, so that pending fetch callbacks stop touching this
    // state.
    alive_.reset();
    // Sends the whole edited map, not just the keys that were touched. changed() is false when
    // nothing was loaded or when the edits restore the loaded texts, and then no call goes out.
    if (section_.changed()) windowManager_->setSystemPreference(section_.edited);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);
    const ui::EdgeInsets rowMargin = ui::EdgeInsets::symmetric(0, 12);

    auto integration = ui::make<PreferenceItem>(
        {.label = std::string(texts.integration),
         .child = checkLine(SystemPreferenceKeys::autoStart, texts.autostart,
                            "* " + std::string(texts.needConfigInCurrentOs)),
         .children = {checkLine(SystemPreferenceKeys::moveAfterPaste, texts.moveCardAfterPaste),
                      checkLine(SystemPreferenceKeys::pastePlainText,
                                texts.pasteAsPlainTextGeneral)},
         .margin = rowMargin});

    auto other = ui::make<PreferenceItem>(
        {.label = std::string(texts.other),
         .child = checkLine(SystemPreferenceKeys::enableSound, texts.playSoundAfterCopy),
         .children = {checkLine(SystemPreferenceKeys::enableStatusIcon,
                                texts.displayIconAtStatusbar)},
         .margin = rowMargin});

    // The clean-up age is stored as one text with a unit of days, months or years, and the unit
    // labels are built with a count of 0. The field stays disabled until the section has loaded.
    auto duration = ui::make<PreferenceDurationLine>(
        {.value = section_.value(kCleanCardDurationKey),
         .default_unit = "d",
         .units = {{"d", texts.days(0)}, {"m", texts.months(0)}, {"y", texts.years(0)}},
         .hint = std::string(texts.setDuration),
         .enabled = section_.ready,
         .on_store = [this](const std::string& v) { store(kCleanCardDurationKey, v); }});

    ui::TextStyle smallStyle = theme.text_theme.label_small;
    // The remove-all button sits under the duration in the history block and uses the theme's
    // error colour.
    auto removeAll = ui::column(
        {.children = {ui::text(std::string(texts.orText) + " :", smallStyle),
                      ui::make<ui::FilledButton>({.child = ui::text(std::string(texts.removeAll)),
                                                  .on_pressed = [this] { confirmRemoveAll(); },
                                                  .background_color = theme.color_scheme.error})},
         .main_axis_size = ui::MainAxisSize::kMin,
         .cross_axis_alignment = ui::CrossAxisAlignment::kStart});

    auto history = ui::make<PreferenceItem>(
        {.label = std::string(texts.historySize),
         .child =
             checkLine(SystemPreferenceKeys::autoCleanCard, texts.automaticallyRemoveAndKeepRecent),
         .children = {duration, ui::make<ui::SizedBox>({.height = 8}), removeAll},
         .margin = rowMargin,
         .note_padding = ui::EdgeInsets::only(0, 4, 0, 0),
         .note = std::string(texts.cardWhichHasCategoryWillNotBeRemove)});

    return ui::single_child_scroll_view(
        {.child = ui::column({.children = {integration, other, history},
                              .main_axis_size = ui::MainAxisSize::kMin})});
  }

 private:
  // Each check line shows the current text for its key from the edited copy and writes back "true"
  // or "false". The key name is captured by value because the callback outlives this build.
  ui::WidgetPtr checkLine(SystemPreferenceKeys key, std::string_view label,
                          std::optional<std::string> disableNote = std::nullopt) {
    const std::string keyName(keyText(key));
    return ui::make<PreferenceCheckLine>(
        {.value = section_.value(keyName),
         .label = std::string(label),
         .on_changed = [this, keyName](bool on) { store(keyName, on ? "true" : "false"); },
         .disable_note = std::move(disableNote),
         .available = section_.ready});
  }

  void store(std::string_view key, const std::string& value) {
    // Edits made before the section has loaded are dropped, so a partial map is never built for
    // saving.
    if (!section_.ready) return;
    set_state([&] { section_.edited[std::string(key)] = value; });
  }

  // Asks before removing. Only the dialog's "clear" result triggers the host's clean-up of cards
  // without a category.
  void confirmRemoveAll() {
    const AppLocalizations& texts = *AppLocalizations::of(context());
    auto result = ui::show_alert_dialog(
        context(), {.title = ui::text(std::string(texts.clearHistory)),
                    .content = ui::text(std::string(texts.removeCardHistoryWithoutCategory)),
                    .actions = {ui::dialog_action(std::string(texts.cancel)),
                                ui::dialog_action(std::string(texts.clear), std::string("clear"),
                                                  kRedAccent)}});
    // The channel client outlives the page: the clean-up goes out even when the page went.
    WindowManager windowManager = *windowManager_;
    // Only the string "clear" starts the clean-up. Any other result, including one that is not a
    // string, does nothing.
    result->then([windowManager](const std::any& chosen) {
      const auto* s = std::any_cast<std::string>(&chosen);
      if (s != nullptr && *s == "clear") windowManager.cleanUntagCard();
    });
  }

  // Empty until init_state fills it from the DataBridgeScope.
  std::optional<WindowManager> windowManager_;
  PreferenceSection section_;
  // Lifetime token: asynchronous callbacks hold weak pointers to it and check for expiry before
  // using this state.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// Each widget instance gets a fresh state, and all the behaviour lives in PreferenceMainState.
std::unique_ptr<ui::StateBase> PreferenceMain::create_state() const {
  return std::make_unique<PreferenceMainState>();
}

}  // namespace velmora::app
