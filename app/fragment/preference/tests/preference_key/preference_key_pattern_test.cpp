/*
 * Tests how the nine quick-paste position hotkeys fold into one pattern row. It checks which
 * sections fold, which modifier sets are offered and selected, and how choosing modifiers rewrites
 * the positions. The helpers build sections in which the nine positions share their modifiers over
 * consecutive key ids. Options leave one position out or give one position other modifiers.
 */
#include "fragment/preference/preference_key_pattern.h"

#include <gtest/gtest.h>

#include "ext/key_ext.h"
#include "ext/preference_keys.h"

namespace velmora::app {
namespace {

InputKey K(int64_t id) {
  return InputKey::fromId(id);
}

// The nine positions with `modifiers` and the keys from `first` on; `skip` leaves one position
// out, `odd` gives one position other modifiers.
HotkeySection positions(std::vector<int64_t> modifiers, int64_t first = keys::digit(1),
                        int skip = 0, int odd = 0) {
  // Position n gets key id first + n - 1. With first at keyA, positions 1 to 9 take the letters A
  // to I, as the "+ A...I" label in the cases expects. Each list is sorted by key id before it is
  // stored.
  HotkeySection section;
  for (int n = 1; n <= 9; ++n) {
    if (n == skip) continue;
    std::vector<InputKey> list;
    // The odd position replaces all the modifiers with Meta alone.
    for (int64_t m : (n == odd ? std::vector<int64_t>{keys::meta} : modifiers))
      list.push_back(K(m));
    list.push_back(K(first + n - 1));
    section[pastePositionKey(n)] = makeHotkeyList(KeyListExt::sortByKeyId(list));
  }
  return section;
}

// A list without a display name prints as "none", which is what the empty and cleared cases
// expect.
std::string names(const std::vector<InputKey>& keys) {
  return KeyListExt::displayName(keys).value_or("none");
}

// Only nine positions of one pattern, or nine empty ones, fold into one row: any other mix shows
// the nine rows, so no live hotkey hides behind "Deactivate".
TEST(QuickPastePattern, FoldsOnlyNineRunningOrNineEmptyPositions) {
  // The pattern an empty section folds to: the digit label and no keys.
  const QuickPastePattern off{"+ 1...9", {}};
  struct Case {
    const char* name;
    HotkeySection section;
    std::optional<std::string> label;  // none: the pattern is none
    std::string keys;
  };
  HotkeySection oneKey = positions({keys::alt, keys::shift});
  // Position 1 loses its modifiers while 2 to 9 keep Alt + Shift, so the nine no longer share one
  // pattern.
  oneKey[pastePositionKey(1)] = makeHotkeyList({K(keys::digit(1))});
  HotkeySection firstCleared = positions({keys::alt, keys::shift});
  firstCleared[pastePositionKey(1)] = makeHotkeyList({});
  HotkeySection allCleared;
  for (int n = 1; n <= 9; ++n) allCleared[pastePositionKey(n)] = makeHotkeyList({});
  // Only position 9 is stored, so the eight absent positions and one live one count as a mix, not
  // as all empty.
  HotkeySection onlyLast;
  onlyLast[pastePositionKey(9)] = makeHotkeyList({K(keys::alt), K(keys::digit(9))});
  const Case cases[] = {
      {"defaults", positions({keys::alt, keys::shift}), "+ 1...9", "Alt + Shift + 1"},
      {"letters", positions({keys::control}, keys::keyA), "+ A...I", "Control + A"},
      {"nothing stored", {}, "+ 1...9", "none"},
      {"nine empty texts", allCleared, "+ 1...9", "none"},
      {"position 1 a single key", oneKey, std::nullopt, ""},
      {"position 1 cleared, 2 to 9 live", firstCleared, std::nullopt, ""},
      {"only position 9 live", onlyLast, std::nullopt, ""},
      {"position 5 missing", positions({keys::alt}, keys::digit(1), 5), std::nullopt, ""},
      {"position 2 other modifiers", positions({keys::alt}, keys::digit(1), 0, 2), std::nullopt,
       ""},
  };
  // A case without a label expects no pattern, so only has_value is compared and the loop moves
  // on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pattern = quickPastePattern(c.section);
    ASSERT_EQ(pattern.has_value(), c.label.has_value());
    if (!pattern) continue;
    EXPECT_EQ(pattern->label, *c.label);
    EXPECT_EQ(names(pattern->keys), c.keys);
  }
  // An empty section must equal the off pattern in both label and keys.
  EXPECT_EQ(quickPastePattern({}), off);
}

TEST(QuickPastePattern, OffersTheFiveSetsAndSelectsTheOneThePositionsUse) {
  std::vector<std::string> offered;
  // The five offered sets, compared by display name and in their offered order.
  for (const auto& set : offeredModifierSets()) offered.push_back(names(set));
  EXPECT_EQ(offered, (std::vector<std::string>{"Alt", "Alt + Control", "Alt + Shift", "Control",
                                               "Shift + Control"}));

  const auto defaults = quickPastePattern(positions({keys::alt, keys::shift}));
  // Alt + Shift is among the offered sets, so there are six choices: the five sets and deactivate.
  // As the third set, its choice value is "set2".
  EXPECT_EQ(quickPasteChoices(*defaults).size(), 6u);
  EXPECT_EQ(selectedQuickPasteChoice(*defaults), "set2");
  EXPECT_EQ(selectedQuickPasteChoice({"+ 1...9", {}}), "deactivate");

  // Modifiers none of the sets has are an entry of their own, and chosen.
  const auto meta = quickPastePattern(positions({keys::meta, keys::shift}));
  const auto choices = quickPasteChoices(*meta);
  ASSERT_EQ(choices.size(), 7u);
  EXPECT_EQ(choices[1].value, "own");
  EXPECT_EQ(names(choices[1].keys), "Meta + Shift");
  EXPECT_EQ(selectedQuickPasteChoice(*meta), "own");
}

TEST(QuickPastePattern, ChoosingModifiersRewritesAllNinePositionsWithNewLists) {
  const HotkeySection section = positions({keys::alt, keys::shift}, keys::keyA);
  const auto pattern = quickPastePattern(section);
  // Control alone replaces Alt + Shift at every position, and the letter keys stay. EXPECT_NE
  // compares the list handles, so each position must hold a new list object.
  const HotkeySection control = applyQuickPaste(section, *pattern, {K(keys::control)});
  for (int n = 1; n <= 9; ++n) {
    const auto& list = control.at(pastePositionKey(n));
    EXPECT_EQ(*list, (std::vector<InputKey>{K(keys::control), K(keys::keyA + n - 1)}));
    EXPECT_NE(list, section.at(pastePositionKey(n)));
  }
  // An empty modifier set switches all nine positions off, leaving empty lists.
  const HotkeySection off = applyQuickPaste(section, *pattern, {});
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(off.at(pastePositionKey(n))->empty());
  // From the off pattern the digits start at 1 again.
  const HotkeySection back = applyQuickPaste(off, {"+ 1...9", {}}, {K(keys::alt)});
  EXPECT_EQ(names(*back.at(pastePositionKey(9))), "Alt + 9");
}

}  // namespace
}  // namespace velmora::app
