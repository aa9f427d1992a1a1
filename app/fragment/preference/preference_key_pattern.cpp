/*
 * Finds out whether the nine paste-position hotkeys follow one pattern: the same modifiers each
 * time, plus final keys with consecutive ids. It can then rewrite all nine from a chosen set of
 * modifiers. quickPastePattern reads a section into a pattern, and quickPasteChoices and
 * selectedQuickPasteChoice turn that pattern into drop-down values. applyQuickPaste writes the
 * chosen modifiers back, giving each position its own final key.
 */
#include "fragment/preference/preference_key_pattern.h"

#include "ext/key_ext.h"
#include "ext/preference_keys.h"

namespace velmora::app {
namespace {

constexpr int kPositions = 9;

std::string patternLabel(const InputKey& first, const InputKey& last) {
  // Built from the final keys of the first and last positions, e.g. "+ " then the first label,
  // "...", and the last label.
  return "+ " + first.keyLabel + "..." + last.keyLabel;
}

bool sameIds(const InputKey& a, const InputKey& b) {
  return a.keyId == b.keyId;
}

// The keys without the last one, which is the position's digit.
std::vector<InputKey> modifiersOf(const std::vector<InputKey>& keys) {
  if (keys.empty()) return {};
  return {keys.begin(), keys.end() - 1};
}

std::string namesOf(const std::vector<InputKey>& keys) {
  return KeyListExt::displayName(keys).value_or("");
}

}  // namespace

HotkeyList makeHotkeyList(std::vector<InputKey> keys) {
  return std::make_shared<const std::vector<InputKey>>(std::move(keys));
}

std::optional<QuickPastePattern> quickPastePattern(const HotkeySection& section) {
  const std::vector<InputKey>* first = nullptr;
  const std::vector<InputKey>* last = nullptr;
  // Counts empty positions; any empty one before a filled one ends the search.
  int empty = 0;
  for (int n = 1; n <= kPositions; ++n) {
    const auto found = section.find(pastePositionKey(n));
    const std::vector<InputKey>* keys =
        found == section.end() || !found->second ? nullptr : found->second.get();
    if (!keys || keys->empty()) {
      ++empty;
      continue;
    }
    // A position needs at least one modifier and one key. Each later position must have the same
    // length and modifiers as the one before it, with a final key id exactly one higher.
    bool fits = keys->size() >= 2;
    if (fits && last) {
      fits = keys->size() == last->size() && keys->back().keyId == last->back().keyId + 1;
      for (size_t i = 0; fits && i + 1 < keys->size(); ++i) fits = sameIds((*keys)[i], (*last)[i]);
    }
    // An empty position before a filled one breaks the pattern; for example, position 1 empty and
    // position 2 set gives none.
    if (!fits || empty > 0) return std::nullopt;
    if (!first) first = keys;
    last = keys;
  }
  // All nine empty is a deactivated pattern with no keys, labelled with the digit keys 1 and 9.
  if (empty == kPositions) {
    return QuickPastePattern{
        patternLabel(InputKey::fromId(keys::digit(1)), InputKey::fromId(keys::digit(9))), {}};
  }
  // Filled positions followed by empty ones are not a pattern either, e.g. positions 1 to 5 set
  // and 6 to 9 empty.
  if (empty > 0) return std::nullopt;
  return QuickPastePattern{patternLabel(first->back(), last->back()), *first};
}

std::vector<std::vector<InputKey>> offeredModifierSets() {
  std::vector<std::vector<InputKey>> sets = {
      {InputKey::fromId(keys::alt)},
      {InputKey::fromId(keys::alt), InputKey::fromId(keys::control)},
      {InputKey::fromId(keys::alt), InputKey::fromId(keys::shift)},
      {InputKey::fromId(keys::control)},
      {InputKey::fromId(keys::control), InputKey::fromId(keys::shift)},
  };
  // Sorted by key id, as applyQuickPaste sorts what it writes, so the same modifiers give the same
  // display name.
  for (auto& set : sets) KeyListExt::sortByKeyId(set);
  return sets;
}

std::vector<QuickPasteChoice> quickPasteChoices(const QuickPastePattern& pattern) {
  std::vector<QuickPasteChoice> choices = {{"deactivate", {}}};
  const auto sets = offeredModifierSets();
  const std::string own = namesOf(modifiersOf(pattern.keys));
  bool offered = false;
  // Compares by display name; a pattern that uses one of the offered sets gets no "own" entry.
  for (const auto& set : sets) offered = offered || namesOf(set) == own;
  if (!pattern.keys.empty() && !offered) choices.push_back({"own", modifiersOf(pattern.keys)});
  // The values are "set0" to "set4", following the order of offeredModifierSets.
  for (size_t i = 0; i < sets.size(); ++i) choices.push_back({"set" + std::to_string(i), sets[i]});
  return choices;
}

std::string selectedQuickPasteChoice(const QuickPastePattern& pattern) {
  if (pattern.keys.empty()) return "deactivate";
  const std::string own = namesOf(modifiersOf(pattern.keys));
  for (const QuickPasteChoice& choice : quickPasteChoices(pattern)) {
    // Returns the first choice with keys whose names match. When an "own" entry exists it comes
    // before the sets.
    if (!choice.keys.empty() && namesOf(choice.keys) == own) return choice.value;
  }
  return "deactivate";
}

HotkeySection applyQuickPaste(const HotkeySection& section, const QuickPastePattern& pattern,
                              const std::vector<InputKey>& modifiers) {
  HotkeySection next = section;
  // Keeps the pattern's first final key, so a pattern starting at id k writes positions 1 to 9 as
  // k to k + 8. A deactivated pattern starts at digit 1.
  const int64_t base = pattern.keys.empty() ? keys::digit(1) : pattern.keys.back().keyId;
  for (int n = 1; n <= kPositions; ++n) {
    std::vector<InputKey> keys;
    // With no modifiers (deactivate), all nine positions become empty lists.
    if (!modifiers.empty()) {
      keys = modifiers;
      keys.push_back(InputKey::fromId(base + n - 1));
      KeyListExt::sortByKeyId(keys);
    }
    next[pastePositionKey(n)] = makeHotkeyList(std::move(keys));
  }
  return next;
}

}  // namespace velmora::app
