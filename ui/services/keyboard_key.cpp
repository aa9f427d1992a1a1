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
  if (k >= keys::kF1 && k < keys::kF1 + 24) return "F" + std::to_string(k - keys::kF1 + 1);
  if (k < 0x80 && k >= 0x20) {
    char c = char(k);
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return std::string(1, c);
  }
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

}  // namespace velmora::ui
