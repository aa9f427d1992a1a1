/*
 * Writes default values into settings sections and resets whole sections through the window
 * manager. Each reset fetches its section, treats a missing one as empty and applies its defaults
 * one by one. It sends the section back only when some default was written, so an unchanged
 * section costs no write. The hotkey defaults are built once, on first use: seven fixed hotkeys
 * followed by paste positions 1 to 9 on Alt + Shift + digit.
 */
#include "fragment/preference/setting_ext.h"

#include "ext/key_ext.h"

namespace velmora::app {

const std::vector<HotkeyDefault>& hotkeyDefaults() {
  // The table is built by a lambda on the first call and then kept for the whole run, so the
  // returned reference stays valid.
  static const std::vector<HotkeyDefault> kDefaults = [] {
    const auto k = [](int64_t id) { return InputKey::fromId(id); };
    using H = HotkeyPreferenceKeys;
    std::vector<HotkeyDefault> d = {
        {H::openClose, std::nullopt, {k(keys::control), k(keys::backquote)}},
        {H::quickSearch, std::nullopt, {k(keys::control), k(keys::alt), k(keys::backquote)}},
        {H::nextTag, std::nullopt, {k(keys::control), k(keys::keyQ)}},
        {H::prevTag, std::nullopt, {k(keys::control), k(keys::alt), k(keys::keyQ)}},
        {H::nextSubTag, std::nullopt, {k(keys::control), k(keys::keyA)}},
        {H::prevSubTag, std::nullopt, {k(keys::control), k(keys::alt), k(keys::keyA)}},
        {H::pasteAsText, std::nullopt, {k(keys::alt), k(keys::shift), k(keys::keyV)}},
    };
    // Each position is its own entry. applyHotkeyDefault turns position 3 into the setting name
    // with "_3" appended.
    for (int p = 1; p <= 9; ++p) {
      d.push_back({H::pastePosition, p, {k(keys::alt), k(keys::shift), k(keys::digit(p))}});
    }
    return d;
  }();
  return kDefaults;
}

namespace {

// Returns whether it wrote. With force it always overwrites. Without force, a key that is present
// is left alone, even when its value is empty.
bool applyDefault(PreferenceMap& section, std::string_view key, const std::string& value,
                  bool force) {
  const std::string name(key);
  if (!force && section.contains(name)) return false;
  section[name] = value;
  return true;
}

}  // namespace

bool SettingExt::applySettingDefault(PreferenceMap& section, SystemPreferenceKeys key, bool force) {
  // Every system default is the text "true".
  return applyDefault(section, keyText(key), "true", force);
}

bool SettingExt::applySyncDefault(PreferenceMap& section, SyncPreferenceKeys key,
                                  const std::string& value, bool force) {
  return applyDefault(section, keyText(key), value, force);
}

bool SettingExt::applyHotkeyDefault(PreferenceMap& section, HotkeyPreferenceKeys key,
                                    std::vector<InputKey> keys, bool force,
                                    std::optional<int> position, bool fillEmpty) {
  // For example, position 4 stores under keyText(key) + "_4". Without a position the plain key
  // name is used.
  const std::string name = position ? std::string(keyText(key)) + "_" + std::to_string(*position)
                                    : std::string(keyText(key));
  const auto it = section.find(name);
  // Skips only when force is off and the key exists, and either fillEmpty is off or the text is
  // non-empty. For example, a stored "" is overwritten with force off and fillEmpty on. With
  // fillEmpty off it stays, which keeps a hotkey that was switched off.
  if (!force && it != section.end() && (!fillEmpty || !it->second.empty())) return false;
  // The keys are sorted before they become text, so the stored text does not depend on the order
  // the defaults list them in.
  section[name] = KeyListExt::asTextLine(KeyListExt::sortByKeyId(keys));
  return true;
}

namespace WindowSettingExt {

Pending<bool> resetSystemSetting(const WindowManager& wm, bool force) {
  return wm.getSystemPreference().chain([wm, force](const std::optional<PreferenceMap>& fetched) {
    PreferenceMap section = fetched.value_or(PreferenceMap{});
    bool changed = false;
    for (auto key :
         {SystemPreferenceKeys::autoStart, SystemPreferenceKeys::enableSound,
          SystemPreferenceKeys::moveAfterPaste, SystemPreferenceKeys::enableStatusIcon}) {
      // `|=` is used rather than `||`, so every default is applied even after an earlier one
      // wrote.
      changed |= SettingExt::applySettingDefault(section, key, force);
    }
    // Nothing was written, so the result completes as true at once and the host is not called.
    if (!changed) return Pending<bool>::completed(true);
    return wm.setSystemPreference(section).map([](const Done&) { return true; });
  });
}

Pending<bool> resetSyncSetting(const WindowManager& wm, bool force) {
  return wm.getSyncPreference().chain([wm, force](const std::optional<PreferenceMap>& fetched) {
    PreferenceMap section = fetched.value_or(PreferenceMap{});
    bool changed = false;
    changed |=
        SettingExt::applySyncDefault(section, SyncPreferenceKeys::syncOnLaunch, "true", force);
    changed |= SettingExt::applySyncDefault(section, SyncPreferenceKeys::enableSyncDuration, "true",
                                            force);
    changed |=
        SettingExt::applySyncDefault(section, SyncPreferenceKeys::syncDuration, "5.min", force);
    if (!changed) return Pending<bool>::completed(true);
    return wm.setSyncPreference(section).map([](const Done&) { return true; });
  });
}

Pending<PreferenceMap> resetHotkeySetting(const WindowManager& wm, ResetHotkeyOptions options) {
  return wm.getHotkeyPreference().chain([wm, options](const std::optional<PreferenceMap>& fetched) {
    PreferenceMap section = fetched.value_or(PreferenceMap{});
    bool changed = false;
    for (const HotkeyDefault& d : hotkeyDefaults()) {
      changed |= SettingExt::applyHotkeyDefault(section, d.key, d.keys, options.force, d.position,
                                                options.fillEmpty);
    }
    // With saveIfChanged off, the filled section is returned without being sent, even when
    // defaults were written.
    if (!changed || !options.saveIfChanged) return Pending<PreferenceMap>::completed(section);
    // The send's own result is replaced by the section that was sent.
    return wm.setHotkeyPreference(section).map([section](const Done&) { return section; });
  });
}

}  // namespace WindowSettingExt
}  // namespace velmora::app
