/*
 * Maps platform key ids onto the toolkit's logical key ids and turns logical keys into display
 * labels. from_platform_key sorts platform ids into characters, named keys, function keys and
 * fallback ranges. merged folds left and right modifiers into one id, and key_label switches on it
 * so both sides show one name. KeyEvent's modifier queries accept the VUI_MOD bit of either side.
 */
#include "ui/services/keyboard_key.h"

#include "ui/painting/platform_table.h"

namespace velmora::ui {

LogicalKey merged(LogicalKey k) {
  switch (k) {
    case keys::kControlLeft:
    case keys::kControlRight:
      return keys::kControl;
    case keys::kShiftLeft:
    case keys::kShiftRight:
      return keys::kShift;
    case keys::kAltLeft:
    case keys::kAltRight:
      return keys::kAlt;
    case keys::kMetaLeft:
    case keys::kMetaRight:
      return keys::kMeta;
    default:
      return k;
  }
}

bool is_modifier(LogicalKey k) {
  // Bits 32 to 39 must equal the modifier plane's 2, so sided and merged modifier ids pass while
  // character and kPlane ids fail.
  return (k & 0xff00000000ull) == keys::kModifierPlane;
}

std::string key_label(LogicalKey k) {
  switch (merged(k)) {
    case keys::kControl:
      return "Control";
    case keys::kShift:
      return "Shift";
    case keys::kAlt:
      return "Alt";
    case keys::kMeta:
      return "Meta";
    case keys::kEscape:
      return "Escape";
    case keys::kTab:
      return "Tab";
    case keys::kEnter:
      return "Enter";
    case keys::kBackspace:
      return "Backspace";
    case keys::kDelete:
      return "Delete";
    case keys::kArrowDown:
      return "Arrow Down";
    case keys::kArrowUp:
      return "Arrow Up";
    case keys::kArrowLeft:
      return "Arrow Left";
    case keys::kArrowRight:
      return "Arrow Right";
    case keys::kHome:
      return "Home";
    case keys::kEnd:
      return "End";
    case keys::kPageUp:
      return "Page Up";
    case keys::kPageDown:
      return "Page Down";
    case keys::kInsert:
      return "Insert";
    case keys::kCapsLock:
      return "Caps Lock";
    default:
      break;
  }
  // Function keys are checked on the unmerged key; kF1 plus 4 gives "F5".
  if (k >= keys::kF1 && k < keys::kF1 + 24) return "F" + std::to_string(k - keys::kF1 + 1);
  // Printable ASCII is shown as itself with letters upper-cased, so the stored 'q' shows as "Q"
  // and space as " ".
  if (k < 0x80 && k >= 0x20) {
    char c = char(k);
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return std::string(1, c);
  }
  // Code points from 0x80 up to 0x10FFFF get one lead byte and one to three continuation bytes;
  // 0xE9 gives 0xC3 0xA9.
  if (k < 0x110000 && k >= 0x80) {
    // UTF-8 of the code point.
    std::string s;
    auto cp = std::uint32_t(k);
    if (cp < 0x800) {
      s += char(0xc0 | (cp >> 6));
    } else if (cp < 0x10000) {
      s += char(0xe0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3f));
    } else {
      s += char(0xf0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3f));
      s += char(0x80 | ((cp >> 6) & 0x3f));
    }
    s += char(0x80 | (cp & 0x3f));
    return s;
  }
  // Anything else, including the native and unknown named ranges from from_platform_key, has no
  // label.
  return {};
}

bool KeyEvent::control() const {
  return modifiers & (VUI_MOD_CONTROL_LEFT | VUI_MOD_CONTROL_RIGHT);
}
bool KeyEvent::shift() const {
  return modifiers & (VUI_MOD_SHIFT_LEFT | VUI_MOD_SHIFT_RIGHT);
}
bool KeyEvent::alt() const {
  return modifiers & (VUI_MOD_ALT_LEFT | VUI_MOD_ALT_RIGHT);
}
bool KeyEvent::meta() const {
  return modifiers & (VUI_MOD_META_LEFT | VUI_MOD_META_RIGHT);
}

LogicalKey from_platform_key(std::uint64_t platform_key) {
  using namespace keys;
  // Ids below VUI_KEY_NAMED are code points; character lower-cases A to Z, so Shift does not
  // change a letter's id.
  if (platform_key < VUI_KEY_NAMED) return character(static_cast<char32_t>(platform_key));
  // Native codes get ids from kPlane + 0x10000 upward, offset by their distance from
  // VUI_KEY_NATIVE.
  if (platform_key >= VUI_KEY_NATIVE) return kPlane + 0x10000 + (platform_key - VUI_KEY_NATIVE);
  const std::uint64_t code = platform_key - VUI_KEY_NAMED;
  // The 24 function keys map in order, so VUI_KEY_F1 + 4 becomes kF1 + 4.
  if (code >= VUI_KEY_F1 && code < VUI_KEY_F1 + 24) return kF1 + (code - VUI_KEY_F1);
  // Numpad digits share the ids of the main digit keys, as the numpad operators below share those
  // of their characters.
  if (code >= VUI_KEY_NUMPAD_0 && code <= VUI_KEY_NUMPAD_0 + 9) {
    return character(U'0' + static_cast<char32_t>(code - VUI_KEY_NUMPAD_0));
  }
  switch (code) {
    case VUI_KEY_BACKSPACE:
      return kBackspace;
    case VUI_KEY_TAB:
      return kTab;
    case VUI_KEY_ENTER:
    case VUI_KEY_NUMPAD_ENTER:
      return kEnter;
    case VUI_KEY_ESCAPE:
      return kEscape;
    case VUI_KEY_DELETE:
      return kDelete;
    case VUI_KEY_INSERT:
      return kInsert;
    case VUI_KEY_HOME:
      return kHome;
    case VUI_KEY_END:
      return kEnd;
    case VUI_KEY_PAGE_UP:
      return kPageUp;
    case VUI_KEY_PAGE_DOWN:
      return kPageDown;
    case VUI_KEY_ARROW_LEFT:
      return kArrowLeft;
    case VUI_KEY_ARROW_RIGHT:
      return kArrowRight;
    case VUI_KEY_ARROW_UP:
      return kArrowUp;
    case VUI_KEY_ARROW_DOWN:
      return kArrowDown;
    case VUI_KEY_SHIFT_LEFT:
      return kShiftLeft;
    case VUI_KEY_SHIFT_RIGHT:
      return kShiftRight;
    case VUI_KEY_CONTROL_LEFT:
      return kControlLeft;
    case VUI_KEY_CONTROL_RIGHT:
      return kControlRight;
    case VUI_KEY_ALT_LEFT:
      return kAltLeft;
    case VUI_KEY_ALT_RIGHT:
      return kAltRight;
    case VUI_KEY_META_LEFT:
      return kMetaLeft;
    case VUI_KEY_META_RIGHT:
      return kMetaRight;
    case VUI_KEY_CAPS_LOCK:
      return kCapsLock;
    case VUI_KEY_NUMPAD_ADD:
      return character(U'+');
    case VUI_KEY_NUMPAD_SUBTRACT:
      return character(U'-');
    case VUI_KEY_NUMPAD_MULTIPLY:
      return character(U'*');
    case VUI_KEY_NUMPAD_DIVIDE:
      return character(U'/');
    case VUI_KEY_NUMPAD_DECIMAL:
      return character(U'.');
    default:
      // Named keys without a toolkit id land at kPlane + 0x20000 plus their code, so they stay
      // distinct.
      return kPlane + 0x20000 + code;
  }
}

}  // namespace velmora::ui
