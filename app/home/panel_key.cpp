/*
 * Turns a toolkit logical key into the InputKey whose id the hotkey settings store, trying cases
 * in a fixed order: plain codes below the toolkit's plane, the named-key table, the 24 function
 * keys, other modifiers, five keys sharing their low code, and finally an unnamed id that keeps
 * the key's label.
 */
#include "home/panel_key.h"

#include <array>

namespace velmora::app {
namespace {

// One table row: the toolkit key and the stored id it maps to.
struct Pair {
  ui::LogicalKey toolkit;
  int64_t stored;
};

// Toolkit ids that differ from the stored ones.
constexpr auto kNamed = std::to_array<Pair>({
    {ui::keys::kArrowDown, keys::arrowDown},
    {ui::keys::kArrowLeft, keys::arrowLeft},
    {ui::keys::kArrowRight, keys::arrowRight},
    {ui::keys::kArrowUp, keys::arrowUp},
    {ui::keys::kCapsLock, keys::kSpecial + 0x14},
    {ui::keys::kHome, keys::kSpecial + 0x110},
    {ui::keys::kEnd, keys::kSpecial + 0x111},
    {ui::keys::kPageUp, keys::kSpecial + 0x112},
    {ui::keys::kPageDown, keys::kSpecial + 0x113},
    {ui::keys::kInsert, keys::kSpecial + 0x114},
    {ui::keys::kControl, keys::control},
    {ui::keys::kShift, keys::shift},
    {ui::keys::kAlt, keys::alt},
    {ui::keys::kMeta, keys::meta},
    {ui::keys::kControlLeft, keys::controlLeft},
    {ui::keys::kControlRight, keys::controlRight},
    {ui::keys::kShiftLeft, keys::shiftLeft},
    {ui::keys::kShiftRight, keys::shiftRight},
    {ui::keys::kAltLeft, keys::altLeft},
    {ui::keys::kAltRight, keys::altRight},
    {ui::keys::kMetaLeft, keys::metaLeft},
    {ui::keys::kMetaRight, keys::metaRight},
});

// Above every named special key of input_key.h.
constexpr int64_t kUnnamed = keys::kSpecial + 0x10000;

}  // namespace

InputKey inputKeyOf(ui::LogicalKey key) {
  // Keys below the plane, such as characters, keep their value as the stored id.
  if (key < ui::keys::kPlane) return InputKey::fromId(static_cast<int64_t>(key));
  for (const Pair& p : kNamed) {
    if (p.toolkit == key) return InputKey::fromId(p.stored);
  }
  // Function keys map by offset: kF1 + 4 gives keys::f1 + 4.
  if (key >= ui::keys::kF1 && key < ui::keys::kF1 + 24) {
    return InputKey::fromId(keys::f1 + static_cast<int64_t>(key - ui::keys::kF1));
  }
  // The lower 32 bits of the toolkit key, used by the remaining cases.
  const int64_t low = static_cast<int64_t>(key & 0xffffffffull);
  // Modifiers missing from the table are placed at kModifier + 0x10000 + low.
  if (ui::is_modifier(key)) return InputKey::fromId(keys::kModifier + 0x10000 + low);
  switch (key) {
    // Same low code in both ranges.
    case ui::keys::kBackspace:
    case ui::keys::kTab:
    case ui::keys::kEnter:
    case ui::keys::kEscape:
    case ui::keys::kDelete:
      return InputKey::fromId(keys::kSpecial + low);
    default:
      // A key with low code 5 becomes kSpecial + 0x10005 and carries its label.
      return InputKey::fromId(kUnnamed + low, ui::key_label(key));
  }
}

}  // namespace velmora::app
