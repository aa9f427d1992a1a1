// Key events and the stable logical key ids they carry (the ids are stored in hotkey settings,
// so they never change):
// - a key that types a character has that character's code point, letters in lower case
//   ('a' = 0x61, the digit 1 = 49, space = 0x20);
// - other keys are 0x1'0000'0000 plus a code below;
// - modifiers are 0x2'0000'0000 plus a code; left and right keys have their own ids and each
//   pair has a merged id (`merged`). Every modifier id is above every other key's, so a
//   descending sort puts modifiers first; merged ids order Control < Shift < Alt < Meta.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::ui {

using LogicalKey = std::uint64_t;

namespace keys {
inline constexpr LogicalKey kPlane = 0x100000000ull;
inline constexpr LogicalKey kModifierPlane = 0x200000000ull;

inline constexpr LogicalKey kSpace = 0x20;
inline constexpr LogicalKey kBackspace = kPlane + 0x08;
inline constexpr LogicalKey kTab = kPlane + 0x09;
inline constexpr LogicalKey kEnter = kPlane + 0x0d;
inline constexpr LogicalKey kEscape = kPlane + 0x1b;
inline constexpr LogicalKey kDelete = kPlane + 0x7f;
inline constexpr LogicalKey kArrowDown = kPlane + 0x301;
inline constexpr LogicalKey kArrowLeft = kPlane + 0x302;
inline constexpr LogicalKey kArrowRight = kPlane + 0x303;
inline constexpr LogicalKey kArrowUp = kPlane + 0x304;
inline constexpr LogicalKey kEnd = kPlane + 0x305;
inline constexpr LogicalKey kHome = kPlane + 0x306;
inline constexpr LogicalKey kPageDown = kPlane + 0x307;
inline constexpr LogicalKey kPageUp = kPlane + 0x308;
inline constexpr LogicalKey kInsert = kPlane + 0x407;
inline constexpr LogicalKey kCapsLock = kPlane + 0x104;
// F1..F24: kF1 + n - 1.
inline constexpr LogicalKey kF1 = kPlane + 0x801;

inline constexpr LogicalKey kControl = kModifierPlane + 0x10;
inline constexpr LogicalKey kShift = kModifierPlane + 0x12;
inline constexpr LogicalKey kAlt = kModifierPlane + 0x14;
inline constexpr LogicalKey kMeta = kModifierPlane + 0x16;
inline constexpr LogicalKey kControlLeft = kModifierPlane + 0x100;
inline constexpr LogicalKey kControlRight = kModifierPlane + 0x101;
inline constexpr LogicalKey kShiftLeft = kModifierPlane + 0x102;
inline constexpr LogicalKey kShiftRight = kModifierPlane + 0x103;
inline constexpr LogicalKey kAltLeft = kModifierPlane + 0x104;
inline constexpr LogicalKey kAltRight = kModifierPlane + 0x105;
inline constexpr LogicalKey kMetaLeft = kModifierPlane + 0x106;
inline constexpr LogicalKey kMetaRight = kModifierPlane + 0x107;

inline constexpr LogicalKey character(char32_t c) {
  return (c >= U'A' && c <= U'Z') ? LogicalKey(c - U'A' + U'a') : LogicalKey(c);
}
}  // namespace keys

// The toolkit's id for a key id of the platform table (VUI_KEY_*). Characters keep their code
// point; a key the engine could only give as a native code gets an id of its own above the named
// keys, so it still compares and binds, but has no label.
LogicalKey from_platform_key(std::uint64_t platform_key);

// The key with left and right modifiers made one (other keys unchanged).
LogicalKey merged(LogicalKey k);
bool is_modifier(LogicalKey k);
// A label for showing the key: "Control", "Alt", "Shift", "Meta", "Escape", "Tab", "F5", "Q",
// "`", " " for space; empty when unknown.
std::string key_label(LogicalKey k);

enum class KeyPhase { kDown, kUp, kRepeat };

struct KeyEvent {
  KeyPhase phase = KeyPhase::kDown;
  LogicalKey logical = 0;
  std::uint64_t physical = 0;
  std::uint32_t modifiers = 0;  // VUI_MOD_* held
  std::string character;        // text the key types (UTF-8), empty when none
  std::int64_t time_us = 0;

  bool is_down() const { return phase != KeyPhase::kUp; }
  bool control() const;
  bool shift() const;
  bool alt() const;
  bool meta() const;
};

}  // namespace velmora::ui
