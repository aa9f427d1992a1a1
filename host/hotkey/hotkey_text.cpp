/*
 * Turns a stored hotkey text into key codes and then into a combination of modifiers and a key.
 * parseHotkeyText splits the text on ", " and takes the label before each piece's last "/". It
 * looks the label up in the name table that hotkeyKeyTable builds once, or, for a single
 * character, through the caller's layout lookup. hotkeyCombination then folds the modifier codes
 * into flags and keeps the first other code as the key.
 */
#include "hotkey/hotkey_text.h"

namespace velmora::host {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kBlank);
  // A piece made only of blanks trims to the empty view.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

// The code point of a label that is exactly one UTF-8 character; nullopt otherwise.
std::optional<uint32_t> singleCharacterCode(std::string_view label) {
  if (label.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(label[0]);
  size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // The label must be exactly one character. Example: "é" is C3 A9, which gives 3, then (3 << 6) |
  // 0x29 = 0xE9. Continuation bytes are checked only for their 10 prefix.
  if (label.size() != length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(label[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

std::map<std::string, uint32_t, std::less<>> buildKeyTable() {
  std::map<std::string, uint32_t, std::less<>> table = {
      {"Control Left", 162},
      {"Control Right", 163},
      {"Control", 17},
      {"Shift Left", 160},
      {"Shift Right", 161},
      {"Shift", 16},
      {"Meta Left", 91},
      {"Meta Right", 92},
      {"Meta", 91},
      {"Super", 91},
      {"Alt Left", 164},
      {"Alt Right", 165},
      {"Alt", 18},
      {"Arrow Left", 37},
      {"Arrow Right", 39},
      {"Arrow Up", 38},
      {"Arrow Down", 40},
      {"End", 35},
      {"Home", 36},
      {"Insert", 45},
      {"Print", 42},
      // What the recorder writes for these keys.
      {"Print Screen", 44},
      {"=", 187},
      {"*", 106},
      {"Delete", 46},
      {"Page Down", 34},
      {"Page Up", 33},
      {"Space", 32},
      {"Escape", 27},
      {"Enter", 13},
      {"Tab", 9},
      {"Backspace", 8},
      {"Caps Lock", 20},
      {"Audio Volume Down", 174},
      {"Audio Volume Up", 175},
      {"Audio Volume Mute", 173},
      {"Browser Back", 166},
      {"Browser Forward", 167},
      {"Browser Refresh", 168},
      {"Browser Stop", 169},
      {"Browser Search", 170},
      {"Browser Favorites", 171},
      {"Browser Home", 172},
      {"Media Play Pause", 179},
      {"Media Stop", 178},
      {"Media Track Next", 176},
      {"Media Track Previous", 177},
      {";", 186},
      // The recorder names the key of "=" and "+" by "=", and "+" is the numpad's add key.
      {"+", 107},
      {"-", 189},
      {",", 188},
      {".", 190},
      {"/", 191},
      {"`", 192},
      {"[", 219},
      {"\\", 220},
      {"]", 221},
      {"'", 222},
  };
  // Adds F1 as 112 through F24 as 135, and Numpad 0 as 96 through Numpad 9 as 105. emplace would
  // not replace an entry of the list above.
  for (uint32_t n = 1; n <= 24; ++n) table.emplace("F" + std::to_string(n), 111 + n);
  for (uint32_t n = 0; n <= 9; ++n) table.emplace("Numpad " + std::to_string(n), 96 + n);
  return table;
}

}  // namespace

const std::map<std::string, uint32_t, std::less<>>& hotkeyKeyTable() {
  // A function-local static is built once, on first use, even when several threads call this.
  static const auto table = buildKeyTable();
  return table;
}

std::vector<uint32_t> parseHotkeyText(std::string_view text, CharacterKeyLookup characterKey) {
  std::vector<uint32_t> codes;
  if (text.empty()) return codes;
  const auto& table = hotkeyKeyTable();
  size_t start = 0;
  // A trailing ", " leaves start equal to the size, so the loop runs once more on an empty piece.
  // That piece has no "/" and adds nothing.
  while (start <= text.size()) {
    size_t end = text.find(", ", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trim(text.substr(start, end - start));
    // The last "/" is taken so that a label may itself be "/". In "//Slash" the label is "/",
    // which the table maps to 191.
    const size_t slash = piece.rfind('/');
    if (slash != std::string_view::npos) {
      const std::string_view label = trim(piece.substr(0, slash));
      if (const auto found = table.find(label); found != table.end()) {
        codes.push_back(found->second);
      } else if (const auto code = singleCharacterCode(label)) {
        const bool alphanumeric = (*code >= '0' && *code <= '9') ||
                                  (*code >= 'A' && *code <= 'Z') || (*code >= 'a' && *code <= 'z');
        const auto key = characterKey != nullptr && !alphanumeric ? characterKey(*code)
                                                                  : std::optional<uint32_t>();
        // Letters and digits keep their own code, as does any character the lookup cannot place.
        // Example: "Control Left/x, K/y" gives 162, then 75.
        codes.push_back(key.value_or(*code));
      }
    }
    if (end == text.size()) break;
    start = end + 2;
  }
  return codes;
}

uint32_t hotkeyModifierFlag(uint32_t code) {
  switch (code) {
    case 16:
    case 160:
    case 161:
      return 4;
    case 17:
    case 162:
    case 163:
      return 2;
    case 18:
    case 164:
    case 165:
      return 1;
    case 91:
    case 92:
      return 8;
    default:
      return 0;
  }
}

std::optional<HotkeyCombination> hotkeyCombination(std::string_view text,
                                                   CharacterKeyLookup characterKey) {
  HotkeyCombination combination;
  // Example: "Control Left/a, Shift/b, K/c, L/d" gives modifiers 2 | 4 = 6 and key 75. L is
  // ignored because only the first plain key is kept.
  for (const uint32_t code : parseHotkeyText(text, characterKey)) {
    if (const uint32_t flag = hotkeyModifierFlag(code)) {
      combination.modifiers |= flag;
    } else if (combination.key == 0) {
      combination.key = code;
    }
  }
  if (combination.key == 0) return std::nullopt;
  return combination;
}

}  // namespace velmora::host
