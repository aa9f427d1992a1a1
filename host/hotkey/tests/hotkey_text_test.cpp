#include <gtest/gtest.h>

#include "hotkey/hotkey_text.h"

namespace velmora::host {
namespace {

using Codes = std::vector<uint32_t>;

TEST(HotkeyText, ParsesLabelsInOrder) {
  const struct {
    const char* text;
    Codes codes;
  } cases[] = {
      {"Control/17, Shift/16, V/86", {17, 16, 86}},
      {"Alt/18", {18}},
      {"", {}},
      {"//191", {191}},                  // the slash key: label before the last "/"
      {"Control/17, ,/188", {17, 188}},  // the comma key
      {"\\/220, ]/221", {220, 221}},     // backslash and bracket
      {"Meta/91, Space/32", {91, 32}},
      {"control/17, A/65", {65}},  // letter case matters for names
      {"a/65", {97}},              // one character: its own code
      {"7/55", {55}},
      {"Print Screen/4294967573, =/61", {44, 187}},  // the keys the recorder writes so
      {"  F12 / 123 ,Numpad 3/99", {}},  // ", " is the only separator: one unknown piece
      {"  F12 / 123 , Numpad 3/99", {123, 99}},
      {"F1/112, F24/135, Numpad 0/96", {112, 135, 96}},
      {"Control, V/86", {86}},  // a piece without "/" is ignored
      {"Caps Lock/20, Page Up/33, Browser Home/172", {20, 33, 172}},
      {"Media Track Previous/177, Audio Volume Mute/173", {177, 173}},
      {"\xC3\xA9/0", {0xE9}},  // one non-ASCII character
      {"Unknown/1, ab/2", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseHotkeyText(c.text), c.codes) << c.text;
  }
}

TEST(HotkeyText, TableHoldsEveryRow) {
  const auto& table = hotkeyKeyTable();
  EXPECT_EQ(table.size(), 58u + 24u + 10u);
  EXPECT_EQ(table.at("Super"), 91u);
  EXPECT_EQ(table.at("Meta Right"), 92u);
  EXPECT_EQ(table.at("'"), 222u);
  EXPECT_EQ(table.at("F7"), 118u);
}

TEST(HotkeyText, CombinationTakesFirstNonModifierKey) {
  const struct {
    const char* text;
    bool has;
    uint32_t modifiers;
    uint32_t key;
  } cases[] = {
      {"Control/17, Shift/16, V/86", true, 2 | 4, 86},
      {"Alt/18", false, 0, 0},
      {"Control/17, B/66, A/65", true, 2, 66},
      {"Meta/91, Space/32", true, 8, 32},
      {"Alt Right/165, Shift Left/160, Meta Right/92, F5/116", true, 1 | 4 | 8, 116},
      {"Control Right/163, Control/17, Home/36", true, 2, 36},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto combination = hotkeyCombination(c.text);
    ASSERT_EQ(combination.has_value(), c.has) << c.text;
    if (!c.has) continue;
    EXPECT_EQ(combination->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(combination->key, c.key) << c.text;
  }
}

}  // namespace
}  // namespace velmora::host
