#include "component/access_key_input_keys.h"

#include <array>
#include <cstdint>
#include <string>

#include "ui/painting/platform_table.h"

namespace velmora::app {
namespace {

struct KeyPair {
  ui::LogicalKey toolkit;
  int64_t stored;
};

// The toolkit and the settings number the keys that type no character differently; the stored
// ids must not change, so this table bridges the two.
constexpr auto kNamedKeys = std::to_array<KeyPair>({
    {ui::keys::kBackspace, keys::backspace},
    {ui::keys::kTab, keys::tab},
    {ui::keys::kEnter, keys::enter},
    {ui::keys::kEscape, keys::escape},
    {ui::keys::kDelete, keys::del},
    {ui::keys::kArrowLeft, keys::arrowLeft},
    {ui::keys::kArrowRight, keys::arrowRight},
    {ui::keys::kArrowUp, keys::arrowUp},
    {ui::keys::kArrowDown, keys::arrowDown},
    {ui::keys::kCapsLock, keys::kSpecial + 0x14},
    {ui::keys::kHome, keys::kSpecial + 0x110},
    {ui::keys::kEnd, keys::kSpecial + 0x111},
    {ui::keys::kPageUp, keys::kSpecial + 0x112},
    {ui::keys::kPageDown, keys::kSpecial + 0x113},
    {ui::keys::kInsert, keys::kSpecial + 0x114},
    {ui::keys::kControlLeft, keys::controlLeft},
    {ui::keys::kControlRight, keys::controlRight},
    {ui::keys::kShiftLeft, keys::shiftLeft},
    {ui::keys::kShiftRight, keys::shiftRight},
    {ui::keys::kAltLeft, keys::altLeft},
    {ui::keys::kAltRight, keys::altRight},
    {ui::keys::kMetaLeft, keys::metaLeft},
    {ui::keys::kMetaRight, keys::metaRight},
    {ui::keys::kControl, keys::control},
    {ui::keys::kShift, keys::shift},
    {ui::keys::kAlt, keys::alt},
    {ui::keys::kMeta, keys::meta},
});

// Code points in a UTF-8 text (continuation bytes do not start one).
size_t codePoints(const std::string& text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool isModifier(int64_t id) {
  return id == keys::control || id == keys::shift || id == keys::alt || id == keys::meta ||
         (id >= keys::controlLeft && id <= keys::metaRight);
}

}  // namespace

InputKey inputKeyOf(ui::LogicalKey key) {
  if (key < ui::keys::kPlane) {
    // A character key: the settings use its code point too.
    const auto id = static_cast<int64_t>(key);
    return InputKey::fromId(id, ui::key_label(key));
  }
  if (key >= ui::keys::kF1 && key < ui::keys::kF1 + 24) {
    return InputKey::fromId(keys::f1 + static_cast<int64_t>(key - ui::keys::kF1));
  }
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.toolkit == key) return InputKey::fromId(pair.stored);
  }
  // The toolkit names no print-screen key; the platform table does.
  if (key == ui::from_platform_key(VUI_KEY_NAMED | VUI_KEY_PRINT_SCREEN)) {
    return InputKey::fromId(keys::kSpecial + 0x115);
  }
  return InputKey{static_cast<int64_t>(key), ui::key_label(key)};
}

bool isValidHotkey(const std::vector<InputKey>& keys) {
  bool modifier = false;
  bool character = false;
  for (const InputKey& key : keys) {
    // The host reads a hotkey by its labels: a key without one could never be registered.
    if (key.keyLabel.empty()) return false;
    if (isModifier(key.keyId)) {
      modifier = true;
    } else if (codePoints(key.keyLabel) == 1) {
      character = true;
    } else {
      return true;  // a named key stands on its own
    }
  }
  return character && modifier;
}

}  // namespace velmora::app
