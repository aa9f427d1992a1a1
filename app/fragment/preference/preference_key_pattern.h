#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ext/input_key.h"

namespace velmora::app {

// One key list per hotkey setting. Every change stores new list objects, so a list can be told
// from the loaded one by identity even when it holds the same keys.
using HotkeyList = std::shared_ptr<const std::vector<InputKey>>;
using HotkeySection = std::map<std::string, HotkeyList>;

HotkeyList makeHotkeyList(std::vector<InputKey> keys);

// The nine paste positions folded into one row: a set of modifiers with the digits 1 to 9.
struct QuickPastePattern {
  std::string label;           // "+ 1...9"
  std::vector<InputKey> keys;  // position 1's keys; empty when the positions are off
  friend bool operator==(const QuickPastePattern&, const QuickPastePattern&) = default;
};

// The pattern of the nine positions, only when they fold into one row without hiding a hotkey:
// all nine follow one pattern, or all nine are empty (the positions are off). Any other mix
// shows the nine rows (none).
std::optional<QuickPastePattern> quickPastePattern(const HotkeySection& section);

// One entry of the quick-paste modifier choice.
struct QuickPasteChoice {
  std::string value;           // "deactivate", "own" or "set<n>"
  std::vector<InputKey> keys;  // the modifiers; none for "deactivate"
};

// Alt; Alt and Control; Alt and Shift; Control; Control and Shift; each sorted by key id,
// descending.
std::vector<std::vector<InputKey>> offeredModifierSets();

// "Deactivate", the pattern's own modifiers when they are none of the offered sets, then the
// offered sets.
std::vector<QuickPasteChoice> quickPasteChoices(const QuickPastePattern& pattern);

// The value of the entry whose modifiers read like the pattern's, else "deactivate".
std::string selectedQuickPasteChoice(const QuickPastePattern& pattern);

// `section` with the nine positions set to the modifiers plus the digits that follow the
// pattern's first (the digit 1 when it has none); no modifiers clear all nine.
HotkeySection applyQuickPaste(const HotkeySection& section, const QuickPastePattern& pattern,
                              const std::vector<InputKey>& modifiers);

}  // namespace velmora::app
