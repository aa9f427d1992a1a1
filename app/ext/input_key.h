#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::app {

// One key of a hotkey: a stable numeric id (stored in settings and card records) and its label.
// Printable keys use the code point of their unshifted character (the digits 1 to 9 are 49 to 57);
// the others live above 2^32 so the two ranges never meet.
struct InputKey {
  int64_t keyId = 0;
  std::string keyLabel;

  // The key of a known id with its label; an unknown id keeps the given label.
  static InputKey fromId(int64_t id, std::string fallbackLabel = {});

  friend bool operator==(const InputKey&, const InputKey&) = default;
};

// The keys named by the settings defaults and the modifier pairs; every id is stable.
namespace keys {
inline constexpr int64_t kSpecial = int64_t{1} << 32;
inline constexpr int64_t kModifier = int64_t{2} << 32;
inline constexpr int64_t kPlainModifier = int64_t{3} << 32;

inline constexpr int64_t space = 0x20;
inline constexpr int64_t backquote = 0x60;
inline constexpr int64_t comma = 0x2C;
inline constexpr int64_t slash = 0x2F;
inline constexpr int64_t digit0 = 0x30;
inline constexpr int64_t keyA = 0x61;
inline constexpr int64_t keyQ = 0x71;
inline constexpr int64_t keyV = 0x76;

inline constexpr int64_t enter = kSpecial + 0x0D;
inline constexpr int64_t escape = kSpecial + 0x1B;
inline constexpr int64_t tab = kSpecial + 0x09;
inline constexpr int64_t backspace = kSpecial + 0x08;
inline constexpr int64_t del = kSpecial + 0x7F;
inline constexpr int64_t arrowLeft = kSpecial + 0x101;
inline constexpr int64_t arrowRight = kSpecial + 0x102;
inline constexpr int64_t arrowUp = kSpecial + 0x103;
inline constexpr int64_t arrowDown = kSpecial + 0x104;
inline constexpr int64_t f1 = kSpecial + 0x200;  // F1..F24 follow on

inline constexpr int64_t controlLeft = kModifier + 1;
inline constexpr int64_t controlRight = kModifier + 2;
inline constexpr int64_t shiftLeft = kModifier + 3;
inline constexpr int64_t shiftRight = kModifier + 4;
inline constexpr int64_t altLeft = kModifier + 5;
inline constexpr int64_t altRight = kModifier + 6;
inline constexpr int64_t metaLeft = kModifier + 7;
inline constexpr int64_t metaRight = kModifier + 8;

inline constexpr int64_t control = kPlainModifier + 1;
inline constexpr int64_t shift = kPlainModifier + 2;
inline constexpr int64_t alt = kPlainModifier + 3;
inline constexpr int64_t meta = kPlainModifier + 4;

inline constexpr int64_t digit(int n) {
  return digit0 + n;
}
}  // namespace keys

// The label of a known key id, or none.
std::optional<std::string> knownKeyLabel(int64_t id);

}  // namespace velmora::app
