#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ext/preference_keys.h"

namespace velmora::app {

// What a settings tab works on: the section as the host gave it (the reference for saving) and
// the copy its controls change. Both stay empty, and the tab's controls disabled, until the host
// has answered with a section: a tab that saved without one would send back only the keys it
// touched and the host would apply the rest as missing.
struct PreferenceSection {
  PreferenceMap loaded;
  PreferenceMap edited;
  bool ready = false;

  // No section (none, or a failed call) leaves the tab as it was: not ready.
  void load(const std::optional<PreferenceMap>& answer) {
    if (!answer) return;
    loaded = *answer;
    edited = loaded;
    ready = true;
  }
  // Same keys with the same texts, or nothing loaded: nothing to send.
  bool changed() const { return ready && edited != loaded; }
  std::optional<std::string> value(std::string_view key) const {
    auto it = edited.find(std::string(key));
    if (it == edited.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace velmora::app
