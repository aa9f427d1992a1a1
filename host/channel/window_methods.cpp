/*
 * Answers the window channel's shared methods: dispatchWindowMethod matches the method name, reads
 * or writes a settings section and answers the MethodResult. Names it does not know go to the
 * window, together with ownership of the result. The three setters share answerSetter, which
 * converts the argument map, writes the section to the settings file, applies it to the window and
 * then answers success.
 */
#include "window_methods.h"

#include <functional>
#include <string_view>

namespace velmora::host::channel {
namespace {

void answerSetter(WindowMethodTarget& window, const codec::Value& argument,
                  std::wstring_view section, std::unique_ptr<MethodResult> result,
                  const std::function<void(const SettingsSection&)>& apply) {
  // Any argument other than a map is refused before anything is written or applied.
  const codec::Map* map = argument.get_map();
  if (map == nullptr) {
    result->error("UNAVAILABLE", "arguments error.");
    return;
  }
  // Non-string entries are dropped here; e.g. {"a":"1","b":2} writes and applies only a=1.
  const SettingsSection values = sectionFromMap(*map);
  // A failed write is not the caller's to handle: the setter still answers success.
  writeSettingsSection(window.hostConfig().settingsPath, section, values);
  apply(values);
  result->success();
}

}  // namespace

codec::Value sectionToValue(const SettingsSection& section) {
  codec::Map map;
  map.reserve(section.size());
  for (const auto& [key, value] : section) map.set(key, codec::Value(value));
  return codec::Value(std::move(map));
}

SettingsSection sectionFromMap(const codec::Map& map) {
  SettingsSection section;
  for (const auto& [key, value] : map) {
    if (const std::string* text = value.get_string()) section[key] = *text;
  }
  return section;
}

void dispatchWindowMethod(WindowMethodTarget& window, const codec::MethodCall& call,
                          std::unique_ptr<MethodResult> result) {
  const std::string& method = call.method;
  const codec::Value& argument = call.argument;
  const std::wstring& settingsPath = window.hostConfig().settingsPath;

  if (method == "isWindowZoomed") {
    result->success(codec::Value(window.isZoomed()));
  } else if (method == "zoomWindow") {
    const bool* enable = argument.get_bool();
    // A missing or non-bool argument leaves the window untouched.
    if (enable == nullptr) {
      result->error("Missing required type parameter", "expect enable");
      return;
    }
    if (*enable) {
      window.zoom();
    } else {
      // Turning zoom off calls layout rather than a separate unzoom; both paths then redraw.
      window.layout();
    }
    window.redraw();
    result->success();
  } else if (method == "hideWindow") {
    const bool* unforced = argument.get_bool();
    // hide receives force, so only an explicit true argument makes it unforced; a missing, false
    // or non-bool argument forces it. What hide returns is not reported, and the call always
    // answers success.
    window.hide(!(unforced != nullptr && *unforced));
    result->success();
  } else if (method == "getCardDataPath") {
    result->success(codec::Value(window.hostConfig().cardsDirectory));
  } else if (method == "getSystemPreference") {
    // The system section is read through readSystemSectionForUi; the sync and hotkey sections are
    // read directly.
    result->success(sectionToValue(readSystemSectionForUi(settingsPath)));
  } else if (method == "getSyncPreference") {
    result->success(sectionToValue(readSettingsSection(settingsPath, kSyncSection)));
  } else if (method == "getHotkeyPreference") {
    result->success(sectionToValue(readSettingsSection(settingsPath, kHotkeySection)));
  } else if (method == "setSystemPreference") {
    answerSetter(window, argument, kSystemSection, std::move(result),
                 [&](const SettingsSection& values) {
                   window.applySystem(values);
                   window.sendOwnWindowEvent("preferenceChanged");
                 });
  } else if (method == "setSyncPreference") {
    answerSetter(window, argument, kSyncSection, std::move(result),
                 [&](const SettingsSection& values) { window.applySync(values, false); });
  } else if (method == "setHotkeyPreference") {
    answerSetter(window, argument, kHotkeySection, std::move(result),
                 [&](const SettingsSection& values) {
                   window.applyHotkey(values);
                   window.sendOwnWindowEvent("hotkeyChanged");
                 });
  } else {
    // Ownership of the result moves to the window, which then answers it or lets its destructor
    // send the empty reply.
    window.handleMethodCall(call, std::move(result));
  }
}

}  // namespace velmora::host::channel
