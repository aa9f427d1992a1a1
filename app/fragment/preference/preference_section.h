#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ext/preference_keys.h"

namespace velmora::app {

// What a settings tab works on: the section as the host gave it (the reference for saving) and
// the copy its controls change. Both stay empty until the host answers.
struct PreferenceSection {
  PreferenceMap loaded;
  PreferenceMap edited;

  // A host answer of none is an empty section.
  void load(const std::optional<PreferenceMap>& answer) {
    loaded = answer.value_or(PreferenceMap{});
    edited = loaded;
  }
  // Same keys with the same texts: nothing to send.
  bool changed() const { return edited != loaded; }
  std::optional<std::string> value(std::string_view key) const {
    auto it = edited.find(std::string(key));
    if (it == edited.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace velmora::app
