/*
 * Maps Win32 virtual-key codes and scan codes to the platform table's key codes for the input
 * translator's key events. logicalKey returns one of three things: a named code flagged by
 * VUI_KEY_NAMED, the lowercase character a printable key types in the current layout, or the
 * virtual key flagged by VUI_KEY_NATIVE. physicalKey keeps only the scan code and its extended
 * flag. heldModifiers reads the keyboard state that goes with the message being handled.
 */
#include "key_codes.h"

#include <cwctype>

#include "ui/painting/platform_table.h"

namespace velmora::engine::render {
namespace {

constexpr uint64_t named(uint64_t code) {
  return VUI_KEY_NAMED | code;
}

constexpr UINT kRightShiftScan = 0x36;

}  // namespace

uint64_t logicalKey(UINT vk, UINT scanCode, bool extended) {
  switch (vk) {
    case VK_SHIFT:
      // Generic Shift has no extended bit to tell the sides apart, so the scan code decides. A
      // zero scan code, as in some injected input, is first looked up from the virtual key.
      if (scanCode == 0) scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
      return named(scanCode == kRightShiftScan ? VUI_KEY_SHIFT_RIGHT : VUI_KEY_SHIFT_LEFT);
    case VK_LSHIFT:
      return named(VUI_KEY_SHIFT_LEFT);
    case VK_RSHIFT:
      return named(VUI_KEY_SHIFT_RIGHT);
    case VK_CONTROL:
      // For generic Control and Alt, the extended flag marks the right-hand key. For Enter, it
      // marks the numpad key.
      return named(extended ? VUI_KEY_CONTROL_RIGHT : VUI_KEY_CONTROL_LEFT);
    case VK_LCONTROL:
      return named(VUI_KEY_CONTROL_LEFT);
    case VK_RCONTROL:
      return named(VUI_KEY_CONTROL_RIGHT);
    case VK_MENU:
      return named(extended ? VUI_KEY_ALT_RIGHT : VUI_KEY_ALT_LEFT);
    case VK_LMENU:
      return named(VUI_KEY_ALT_LEFT);
    case VK_RMENU:
      return named(VUI_KEY_ALT_RIGHT);
    case VK_LWIN:
      return named(VUI_KEY_META_LEFT);
    case VK_RWIN:
      return named(VUI_KEY_META_RIGHT);
    case VK_RETURN:
      return named(extended ? VUI_KEY_NUMPAD_ENTER : VUI_KEY_ENTER);
    case VK_BACK:
      return named(VUI_KEY_BACKSPACE);
    case VK_TAB:
      return named(VUI_KEY_TAB);
    case VK_ESCAPE:
      return named(VUI_KEY_ESCAPE);
    case VK_DELETE:
      return named(VUI_KEY_DELETE);
    case VK_INSERT:
      return named(VUI_KEY_INSERT);
    case VK_HOME:
      return named(VUI_KEY_HOME);
    case VK_END:
      return named(VUI_KEY_END);
    case VK_PRIOR:
      return named(VUI_KEY_PAGE_UP);
    case VK_NEXT:
      return named(VUI_KEY_PAGE_DOWN);
    case VK_LEFT:
      return named(VUI_KEY_ARROW_LEFT);
    case VK_RIGHT:
      return named(VUI_KEY_ARROW_RIGHT);
    case VK_UP:
      return named(VUI_KEY_ARROW_UP);
    case VK_DOWN:
      return named(VUI_KEY_ARROW_DOWN);
    case VK_CAPITAL:
      return named(VUI_KEY_CAPS_LOCK);
    case VK_NUMLOCK:
      return named(VUI_KEY_NUM_LOCK);
    case VK_SCROLL:
      return named(VUI_KEY_SCROLL_LOCK);
    case VK_APPS:
      return named(VUI_KEY_CONTEXT_MENU);
    case VK_SNAPSHOT:
      return named(VUI_KEY_PRINT_SCREEN);
    case VK_PAUSE:
      return named(VUI_KEY_PAUSE);
    case VK_ADD:
      return named(VUI_KEY_NUMPAD_ADD);
    case VK_SUBTRACT:
      return named(VUI_KEY_NUMPAD_SUBTRACT);
    case VK_MULTIPLY:
      return named(VUI_KEY_NUMPAD_MULTIPLY);
    case VK_DIVIDE:
      return named(VUI_KEY_NUMPAD_DIVIDE);
    case VK_DECIMAL:
      return named(VUI_KEY_NUMPAD_DECIMAL);
    default:
      break;
  }
  // Assumes the platform's function and numpad codes are contiguous. For example, VK_F5 gives
  // VUI_KEY_F1 + 4.
  if (vk >= VK_F1 && vk <= VK_F24) return named(VUI_KEY_F1 + (vk - VK_F1));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return named(VUI_KEY_NUMPAD_0 + (vk - VK_NUMPAD0));
  // Printable keys: what the key types in the current layout without modifiers.
  const UINT ch = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
  if (ch >= 0x20 && ch != 0x7F)
    return static_cast<uint64_t>(std::towlower(static_cast<wint_t>(ch)));
  return VUI_KEY_NATIVE | vk;
}

uint64_t physicalKey(UINT vk, UINT scanCode, bool extended) {
  if (scanCode == 0) scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  // The extended flag becomes a 0xE000 prefix. For example, scan code 0x1D with the flag set gives
  // 0xE01D.
  return (scanCode & 0xFFu) | (extended ? 0xE000u : 0u);
}

uint32_t heldModifiers() {
  // GetKeyState gives the state as of the message being processed, not the live hardware state.
  // The high bit means held, and the low bit (used for Caps Lock and Num Lock) means toggled on.
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  uint32_t m = 0;
  if (down(VK_LSHIFT)) m |= VUI_MOD_SHIFT_LEFT;
  if (down(VK_RSHIFT)) m |= VUI_MOD_SHIFT_RIGHT;
  if (down(VK_LCONTROL)) m |= VUI_MOD_CONTROL_LEFT;
  if (down(VK_RCONTROL)) m |= VUI_MOD_CONTROL_RIGHT;
  if (down(VK_LMENU)) m |= VUI_MOD_ALT_LEFT;
  if (down(VK_RMENU)) m |= VUI_MOD_ALT_RIGHT;
  if (down(VK_LWIN)) m |= VUI_MOD_META_LEFT;
  if (down(VK_RWIN)) m |= VUI_MOD_META_RIGHT;
  // A generic state without a side (some injected input sets only that) counts as the left key.
  if (down(VK_SHIFT) && !(m & (VUI_MOD_SHIFT_LEFT | VUI_MOD_SHIFT_RIGHT))) m |= VUI_MOD_SHIFT_LEFT;
  if (down(VK_CONTROL) && !(m & (VUI_MOD_CONTROL_LEFT | VUI_MOD_CONTROL_RIGHT))) {
    m |= VUI_MOD_CONTROL_LEFT;
  }
  if (down(VK_MENU) && !(m & (VUI_MOD_ALT_LEFT | VUI_MOD_ALT_RIGHT))) m |= VUI_MOD_ALT_LEFT;
  if (GetKeyState(VK_CAPITAL) & 1) m |= VUI_MOD_CAPS_LOCK;
  if (GetKeyState(VK_NUMLOCK) & 1) m |= VUI_MOD_NUM_LOCK;
  return m;
}

}  // namespace velmora::engine::render
