/*
 * Edits the hotkey section of the settings. The state fetches the section from the window manager
 * and turns each stored text into a shared key list. It keeps two copies: loaded_ as fetched and
 * edited_ as changed. The recorders call startRecording and finishRecording, and a combination
 * already held by another setting is refused. The nine paste positions appear either as their own
 * rows or, when they form a pattern, as one quick-paste drop-down that rewrites all nine. Every
 * change to edited_ goes through setEdited, so pattern_ is recomputed with it. Nothing is saved
 * during editing; dispose compares edited_ with loaded_ and sends the whole section once if
 * anything differs.
 */
#include "fragment/preference/preference_key.h"

#include <algorithm>
#include <array>

#include "ext/key_ext.h"
#include "ext/preference_keys.h"
#include "fragment/preference/setting_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/text_button.h"
#include "ui/theme/theme.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

constexpr ui::Color kRedAccentDim{0xC8FF5252};  // red accent at alpha 200
constexpr ui::Color kStripColor{0xFFF2F2F2};
constexpr double kLabelWidth = 120;
constexpr double kControlWidth = 220;

// Falls back to the English texts when no localizations are found above, so the page can still
// build.
const AppLocalizations& textsOf(ui::BuildContext& context) {
  if (const AppLocalizations* texts = AppLocalizations::of(context)) return *texts;
  static const AppLocalizationsEn fallback;
  return fallback;
}

// Compares keyId by keyId in order, so the same keys in another order or of another length count
// as different.
bool sameKeys(const std::vector<InputKey>& a, const std::vector<InputKey>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const InputKey& x, const InputKey& y) { return x.keyId == y.keyId; });
}

// Every entry becomes a list that may be empty but is never null.
HotkeySection sectionOf(const PreferenceMap& texts) {
  HotkeySection section;
  for (const auto& [key, text] : texts)
    section[key] = makeHotkeyList(KeyParaseExt::asInputKeys(text));
  return section;
}

// action may be null; the title row then ends with only the spacer.
ui::WidgetPtr sectionTitle(ui::BuildContext& context, std::string_view title,
                           ui::WidgetPtr action) {
  const ui::Color primary = ui::Theme::of(context).color_scheme.primary;
  std::vector<ui::WidgetPtr> parts = {
      ui::make<ui::Container>({.color = primary, .width = 4.0, .height = 14.0}),
      ui::make<ui::SizedBox>(ui::SizedBox::Args{.width = 8.0}),
      ui::make<ui::Text>({.data = std::string(title),
                          .style = ui::TextStyle{.font_weight = ui::FontWeight::bold()}}),
      ui::spacer(),
  };
  if (action) parts.push_back(std::move(action));
  return ui::make<ui::Container>({
      .child = ui::row({.children = std::move(parts)}),
      .padding = ui::EdgeInsets::symmetric(8, 6),
      .decoration =
          ui::BoxDecoration{.color = kStripColor, .border_radius = ui::BorderRadius::circular(4)},
      .margin = ui::EdgeInsets::symmetric(0, 8),
  });
}

ui::WidgetPtr dimButton(std::string_view label, std::function<void()> onPressed) {
  return ui::make<ui::TextButton>({.child = ui::text(std::string(label)),
                                   .on_pressed = std::move(onPressed),
                                   .foreground_color = kRedAccentDim});
}

}  // namespace

std::unique_ptr<ui::StateBase> PreferenceKey::create_state() const {
  return std::make_unique<PreferenceKeyState>();
}

void PreferenceKeyState::init_state() {
  // With edited_ still empty, all nine positions count as empty. pattern_ therefore starts as the
  // deactivated quick-paste pattern, and until the host answers the page shows that drop-down
  // disabled.
  pattern_ = quickPastePattern(edited_);
  windowManager_ = DataBridgeScope::of(context()).windowManager();
  windowManager_->getHotkeyPreference().onComplete(
      [this, alive = alive_](const Pending<std::optional<PreferenceMap>>::Outcome& outcome) {
        if (!*alive) return;
        // No section, or none to be had: the rows stay empty and nothing can be changed, so no
        // half section is ever sent back.
        const auto* answer = std::get_if<0>(&outcome);
        if (!answer || !answer->has_value()) return;
        HotkeySection section = sectionOf(**answer);
        // loaded_ and edited_ start equal, so dispose sends nothing unless the user changes
        // something.
        set_state([&] {
          ready_ = true;
          loaded_ = section;
          setEdited(std::move(section));
        });
      });
}

void PreferenceKeyState::dispose() {
  *alive_ = false;
  // Before the host has answered there is no loaded section to compare with, so nothing is sent.
  if (!ready_) return;
  bool changed = false;
  for (const auto& [key, keys] : edited_) {
    const auto was = loaded_.find(key);
    // An entry counts as changed when loaded_ lacks its key or holds a different list there.
    // Entries found only in loaded_ are not looked at.
    changed = changed || was == loaded_.end() || was->second != keys;
  }
  if (!changed) return;
  PreferenceMap texts;
  // A null list is sent as an empty text, so every key of edited_ is in the map sent, cleared ones
  // included.
  for (const auto& [key, keys] : edited_) texts[key] = keys ? KeyListExt::asTextLine(*keys) : "";
  windowManager_->setHotkeyPreference(texts);
}

void PreferenceKeyState::setEdited(HotkeySection section) {
  edited_ = std::move(section);
  pattern_ = quickPastePattern(edited_);
}

void PreferenceKeyState::startRecording(std::optional<std::string> key) {
  // Recording cannot start before the section is loaded. Starting a recording clears any earlier
  // conflict warning.
  if (!ready_) return;
  set_state([&] {
    recording_ = std::move(key);
    conflict_ = std::nullopt;
  });
}

void PreferenceKeyState::finishRecording(std::optional<AccessKeyResult> result) {
  set_state([&] {
    // No result cancels the recording and leaves the section and any conflict warning unchanged.
    if (!result) {
      recording_ = std::nullopt;
      return;
    }
    HotkeySection next = edited_;
    // The row's own entry is removed before the search, so recording its current combination again
    // is not a conflict with itself.
    next.erase(result->id);
    // An empty list clears the row and skips the conflict search, so any number of rows may be
    // empty.
    if (!result->keys.empty()) {
      for (const auto& [other, keys] : next) {
        // For example, recording Alt+1 while another row already holds Alt+1 sets conflict_ to
        // that row's key. recording_ stays set and edited_ is left unchanged.
        if (keys && sameKeys(*keys, result->keys)) {
          conflict_ = other;  // refused: the row keeps recording
          return;
        }
      }
      conflict_ = std::nullopt;
    }
    next[result->id] = makeHotkeyList(result->keys);
    setEdited(std::move(next));
    recording_ = std::nullopt;
  });
}

void PreferenceKeyState::resetToDefaults() {
  if (!ready_) return;
  // The reset section comes back as texts and only replaces edited_; saving still waits for
  // dispose.
  WindowSettingExt::resetHotkeySetting(*windowManager_, {.force = false, .saveIfChanged = false})
      .then([this, alive = alive_](const PreferenceMap& texts) {
        if (!*alive) return;
        // Goes through setEdited, so defaults that form a pattern fold the rows back into the
        // quick-paste drop-down.
        set_state([&] { setEdited(sectionOf(texts)); });
      });
}

void PreferenceKeyState::chooseQuickPaste(const std::string& value) {
  // Only a value among the current pattern's choices is applied; an unknown value is ignored.
  if (!pattern_ || !ready_) return;
  for (const QuickPasteChoice& choice : quickPasteChoices(*pattern_)) {
    if (choice.value != value) continue;
    // Rewrites all nine paste positions in one step.
    set_state([&] { setEdited(applyQuickPaste(edited_, *pattern_, choice.keys)); });
    return;
  }
}

ui::WidgetPtr PreferenceKeyState::buildRow(PreferenceKeyRow row) const {
  // The caller's builder gets the whole row; the code below is the fallback, with the label beside
  // a column of controls.
  if (widget().args.rowBuilder) return widget().args.rowBuilder(std::move(row));
  std::vector<ui::WidgetPtr> controls = {row.child};
  for (auto& c : row.children) controls.push_back(std::move(c));
  return ui::make<ui::Padding>(
      {.padding = ui::EdgeInsets::symmetric(0, 4),
       .child = ui::row({.children = {
                             ui::make<ui::ConstrainedBox>({.constraints = row.labelConstraints,
                                                           .child = ui::text(row.label)}),
                             ui::make<ui::SizedBox>(ui::SizedBox::Args{.width = 16.0}),
                             ui::make<ui::ConstrainedBox>(
                                 {.constraints = row.controlConstraints,
                                  .child = ui::column(
                                      {.children = std::move(controls),
                                       .main_axis_size = ui::MainAxisSize::kMin,
                                       .cross_axis_alignment = ui::CrossAxisAlignment::kStart})}),
                         }})});
}

ui::WidgetPtr PreferenceKeyState::buildItem(ui::BuildContext& context, const std::string& label,
                                            const std::string& key) {
  const auto found = edited_.find(key);
  std::optional<std::vector<InputKey>> keys;
  if (found != edited_.end() && found->second) keys = *found->second;
  std::vector<ui::WidgetPtr> children;
  // The clear button appears only on the row being recorded, and only when that row has keys to
  // clear.
  if (recording_ == key && keys && !keys->empty()) {
    children.push_back(dimButton(textsOf(context).clearHotkey, [this, key] {
      // Clearing uses the same path as a finished recording with an empty list, which is never
      // refused as a conflict.
      finishRecording(AccessKeyResult{key, {}});
    }));
  }
  return buildRow({
      .label = label,
      .child = ui::make<AccessKeyInput>({
          .id = key,
          .keys = std::move(keys),
          .recordingId = recording_,
          .warn = conflict_ == key,
          .borderless = false,
          .onStart = [this](std::optional<std::string> id) { startRecording(std::move(id)); },
          .onFinish = [this](std::optional<AccessKeyResult> r) { finishRecording(std::move(r)); },
          .padding = ui::EdgeInsets::only(30),
          .key = ui::Key::value(key),
      }),
      .children = std::move(children),
      .labelConstraints = ui::BoxConstraints{.max_width = kLabelWidth},
      .controlConstraints = ui::BoxConstraints{.max_width = kControlWidth},
  });
}

ui::WidgetPtr PreferenceKeyState::buildQuickPaste(ui::BuildContext& context) {
  const AppLocalizations& texts = textsOf(context);
  std::vector<ui::DropdownItem> items;
  // build calls this only while pattern_ holds a value.
  for (const QuickPasteChoice& choice : quickPasteChoices(*pattern_)) {
    const std::string label =
        KeyListExt::displayName(choice.keys).value_or(std::string(texts.deactivate));
    items.push_back({.value = choice.value, .child = ui::text(label)});
  }
  auto choose = [this](const std::string& value) { chooseQuickPaste(value); };
  ui::WidgetPtr control = ui::row({.children =
                                       {
                                           ui::make<ui::DropdownButton>({
                                               .items = std::move(items),
                                               .value = selectedQuickPasteChoice(*pattern_),
                                               .on_changed = choose,
                                               .enabled = ready_,
                                           }),
                                           ui::make<ui::SizedBox>(ui::SizedBox::Args{.width = 8.0}),
                                           ui::make<ui::Opacity>({
                                               .opacity = pattern_->keys.empty() ? 0.4 : 1.0,
                                               .child = ui::text(pattern_->label),
                                           }),
                                       },
                                   .main_axis_size = ui::MainAxisSize::kMin});
  const ui::TextStyle small = ui::Theme::of(context).text_theme.label_small;
  return buildRow({
      .label = std::string(texts.quickPaste),
      .child = std::move(control),
      .children = {ui::make<ui::Opacity>(
                       {.opacity = 0.4,
                        .child = ui::text(std::string(texts.pasteCardOfFirstNinePosition), small)}),
                   dimButton(texts.custom,
                             [this] { set_state([&] { pattern_ = std::nullopt; }); })},
      .labelConstraints = ui::BoxConstraints{.max_width = kLabelWidth},
      .controlConstraints = ui::BoxConstraints{.max_width = kControlWidth},
  });
}

ui::WidgetPtr PreferenceKeyState::build(ui::BuildContext& context) {
  const AppLocalizations& texts = textsOf(context);
  // The rows appear in this order, each label paired with the setting it edits.
  const std::array<std::pair<std::string, HotkeyPreferenceKeys>, 7> systemRows = {{
      {std::string(texts.openClose) + " " + std::string(texts.appName),
       HotkeyPreferenceKeys::openClose},
      {std::string(texts.navigateToNextCategory), HotkeyPreferenceKeys::nextTag},
      {std::string(texts.navigateToPrevCategory), HotkeyPreferenceKeys::prevTag},
      {std::string(texts.navigateToNextChildCategory), HotkeyPreferenceKeys::nextSubTag},
      {std::string(texts.navigateToPrevChildCategory), HotkeyPreferenceKeys::prevSubTag},
      {std::string(texts.pasteAsPlainTextHotkey), HotkeyPreferenceKeys::pasteAsText},
      {std::string(texts.quickSearch), HotkeyPreferenceKeys::quickSearch},
  }};

  std::vector<ui::WidgetPtr> children;
  children.push_back(sectionTitle(context, texts.systemHotkey, nullptr));
  for (const auto& [label, key] : systemRows) {
    children.push_back(buildItem(context, label, std::string(keyText(key))));
  }
  ui::WidgetPtr reset;
  // Reset is offered only in the one-by-one view.
  if (!pattern_) {
    const ui::ThemeData& theme = ui::Theme::of(context);
    const ui::TextStyle small =
        theme.text_theme.label_small.merge({.color = theme.color_scheme.primary});
    reset =
        ui::make<ui::GestureDetector>({.child = ui::text(std::string(texts.reset), small),
                                       .on_tap = [this] { resetToDefaults(); },
                                       .behavior = ui::RenderPointerListener::Behavior::kOpaque});
  }
  children.push_back(sectionTitle(context, texts.cardHotkey, std::move(reset)));
  if (!pattern_) {
    // These are the same nine position keys that quickPastePattern and applyQuickPaste read and
    // write.
    for (int n = 1; n <= 9; ++n) {
      children.push_back(buildItem(context, texts.pastePosition(n), pastePositionKey(n)));
    }
  } else {
    children.push_back(buildQuickPaste(context));
  }
  return ui::single_child_scroll_view(
      {.child = ui::column({.children = std::move(children),
                            .cross_axis_alignment = ui::CrossAxisAlignment::kStretch})});
}

}  // namespace velmora::app
