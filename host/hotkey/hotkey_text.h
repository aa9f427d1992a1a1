#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the host reads a hotkey text: pieces "label/keyId" joined by ", ". Only the label is read;
// the key id after the last "/" belongs to the UI.
namespace velmora::host {

// Key names to key codes, built once; the lookup is exact (letter case matters).
const std::map<std::string, uint32_t, std::less<>>& hotkeyKeyTable();

// The key of the keyboard layout that types a character, when there is one (the platform knows).
using CharacterKeyLookup = std::optional<uint32_t> (*)(uint32_t character);

// The key codes of a hotkey text, in the order of its pieces. Pieces without "/" and labels that
// are neither a table name nor exactly one character are left out. A one-character label other
// than a letter or a digit is the key that `characterKey` finds for it, when one is given and
// finds one; otherwise, as a letter or a digit, the character's own code.
std::vector<uint32_t> parseHotkeyText(std::string_view text,
                                      CharacterKeyLookup characterKey = nullptr);

// The modifier flag of a key code (Alt 1, Control 2, Shift 4, Windows key 8), 0 when the code is
// no modifier.
uint32_t hotkeyModifierFlag(uint32_t code);

struct HotkeyCombination {
  uint32_t modifiers = 0;  // the flags of every modifier code
  uint32_t key = 0;        // the first code that is no modifier
};

// The combination a text stands for; nullopt when it names no key other than modifiers.
std::optional<HotkeyCombination> hotkeyCombination(std::string_view text,
                                                   CharacterKeyLookup characterKey = nullptr);

}  // namespace velmora::host
