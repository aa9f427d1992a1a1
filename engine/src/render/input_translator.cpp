/*
 * Turns the view window's messages into platform-table events and hands them to an InputSink.
 * handle routes each message: mouse messages go through mouseButton or pointer, key and character
 * messages through key, and IME messages through composition. The sink supplies the device pixel
 * ratio, the clock and whether text input is active. Three pieces of state carry over between
 * messages: buttons_ holds the pressed buttons as one pointer, tracking_ re-arms WM_MOUSELEAVE,
 * and composing_ decides whether a composition end is reported.
 */
#include "input_translator.h"

#include <imm.h>
#include <windowsx.h>

#include <vector>

#include "../utf8.h"
#include "key_codes.h"

namespace velmora::engine::render {
namespace {

// Mouse messages that Windows synthesises from touch or pen input carry this signature.
constexpr LPARAM kTouchSignatureMask = 0xFFFFFF00;
// Compared only after masking with kTouchSignatureMask, so the low byte is ignored.
constexpr LPARAM kTouchSignature = 0xFF515700;
// Logical pixels scrolled per wheel line.
constexpr float kPixelsPerLine = 20.0f;

// Only mouse-button messages reach here, so every message that is not a left, right or middle one
// is an X button, and the wparam says which of the two it is.
uint32_t buttonOf(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return VUI_BUTTON_PRIMARY;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return VUI_BUTTON_SECONDARY;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return VUI_BUTTON_MIDDLE;
    default:
      return GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? VUI_BUTTON_BACK : VUI_BUTTON_FORWARD;
  }
}

float wheelLines() {
  UINT lines = 3;
  // Starts at 3 and is set back to 3 if the query fails, so a failed call scrolls three lines per
  // notch.
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  // WHEEL_PAGESCROLL (a page per notch) is taken as a generous number of lines.
  return lines == WHEEL_PAGESCROLL ? 30.0f : static_cast<float>(lines);
}

std::wstring compositionString(HWND hwnd, DWORD kind) {
  std::wstring text;
  if (HIMC imc = ImmGetContext(hwnd)) {
    // With a null buffer the call returns the size in bytes, not in characters, and the text it
    // returns is not null-terminated. For example, 8 bytes become 4 wchar_t.
    const LONG bytes = ImmGetCompositionStringW(imc, kind, nullptr, 0);
    if (bytes > 0) {
      text.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
      ImmGetCompositionStringW(imc, kind, text.data(), static_cast<DWORD>(bytes));
    }
    ImmReleaseContext(hwnd, imc);
  }
  return text;
}

}  // namespace

void InputTranslator::pointer(HWND hwnd, int32_t phase, POINT px, float scrollX, float scrollY) {
  (void)hwnd;
  vui_pointer_event e{};
  e.struct_size = sizeof e;
  e.phase = phase;
  // GetMessageExtraInfo describes the message now being handled, so this must run while that
  // message is still being dispatched.
  e.device = (GetMessageExtraInfo() & kTouchSignatureMask) == kTouchSignature ? VUI_DEVICE_TOUCH
                                                                              : VUI_DEVICE_MOUSE;
  // Mouse and pen share one pointer, so the id is fixed.
  e.pointer_id = 1;
  e.buttons = buttons_;
  const float dpr = sink_.devicePixelRatio();
  // Converts window pixels to logical pixels. For example, px.x 300 at a ratio of 1.5 gives 200.
  e.x = static_cast<float>(px.x) / dpr;
  e.y = static_cast<float>(px.y) / dpr;
  e.scroll_dx = scrollX;
  e.scroll_dy = scrollY;
  e.time_us = sink_.nowUs();
  sink_.onPointer(e);
}

bool InputTranslator::mouseButton(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT px{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  const uint32_t button = buttonOf(message, wparam);
  // A double click counts as a press, so it sets the button and takes capture just like a down
  // message.
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                    message == WM_MBUTTONDOWN || message == WM_XBUTTONDOWN ||
                    message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                    message == WM_MBUTTONDBLCLK || message == WM_XBUTTONDBLCLK;
  if (down) {
    // Clicking the view gives it keyboard focus, which triggers WM_SETFOCUS and then
    // onFocus(true).
    if (GetFocus() != hwnd) SetFocus(hwnd);
    const bool first = buttons_ == 0;
    buttons_ |= button;
    // Capture is taken on the first press only, so moves and the release still arrive when the
    // cursor leaves the window.
    if (first) SetCapture(hwnd);
    // One pointer: a second button while another is held is a move with new buttons.
    pointer(hwnd, first ? VUI_POINTER_DOWN : VUI_POINTER_MOVE, px);
  } else {
    if ((buttons_ & button) == 0) return true;  // a release whose press we never saw
    // The bit is cleared before ReleaseCapture. That call sends WM_CAPTURECHANGED, which then sees
    // buttons_ as 0 and does not send a cancel.
    buttons_ &= ~button;
    pointer(hwnd, buttons_ == 0 ? VUI_POINTER_UP : VUI_POINTER_MOVE, px);
    if (buttons_ == 0 && GetCapture() == hwnd) ReleaseCapture();
  }
  return true;
}

bool InputTranslator::key(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  const UINT vk = static_cast<UINT>(wparam);
  // Bits 16 to 23 of lparam hold the scan code, bit 24 is the extended-key flag, and bit 30 (used
  // below) is set when the key was already down, which makes the event a repeat.
  const UINT scan = (static_cast<UINT>(lparam) >> 16) & 0xFF;
  const bool extended = (lparam & (1 << 24)) != 0;
  vui_key_event e{};
  e.struct_size = sizeof e;
  e.phase = up ? VUI_KEY_UP : ((lparam & (1 << 30)) ? VUI_KEY_REPEAT : VUI_KEY_DOWN);
  e.logical_key = logicalKey(vk, scan, extended);
  e.physical_key = physicalKey(vk, scan, extended);
  e.modifiers = heldModifiers();
  e.time_us = sink_.nowUs();
  std::wstring typed;
  if (!up) {
    // The characters TranslateMessage made of this key are already queued: they belong to it.
    MSG m;
    // Removes the queued character messages in the filter range, so the WM_CHAR branch of handle
    // does not report them a second time as separate presses. Control characters and DEL are
    // dropped from the text.
    while (PeekMessageW(&m, hwnd, WM_CHAR, WM_DEADCHAR, PM_NOREMOVE) &&
           (m.message == WM_CHAR || m.message == WM_SYSCHAR || m.message == WM_DEADCHAR ||
            m.message == WM_SYSDEADCHAR)) {
      PeekMessageW(&m, hwnd, m.message, m.message, PM_REMOVE);
      if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        const auto ch = static_cast<wchar_t>(m.wParam);
        if (ch >= 0x20 && ch != 0x7F) typed.push_back(ch);
      }
    }
  }
  // The event's character points into keyText_, a member, so the text stays valid for the whole
  // onKey call.
  keyText_ = narrow(typed);
  e.character = vui_string{keyText_.data(), keyText_.size()};
  const bool handled = sink_.onKey(e);
  // System keys the program leaves alone keep their system meaning (Alt+F4, the menu key).
  return handled || (message != WM_SYSKEYDOWN && message != WM_SYSKEYUP);
}

void InputTranslator::composition(HWND hwnd, LPARAM lparam) {
  // The result is handled before the composition string. When one message both commits text and
  // starts a new composition, the sink sees the commit first. The event sent here has kind 1 and
  // the committed text.
  if (lparam & GCS_RESULTSTR) {
    const std::string text = narrow(compositionString(hwnd, GCS_RESULTSTR));
    vui_ime_event e{};
    e.struct_size = sizeof e;
    e.kind = 1;
    e.text = vui_string{text.data(), text.size()};
    composing_ = false;
    sink_.onIme(e);
  }
  if (lparam & GCS_COMPSTR) {
    const std::wstring wide = compositionString(hwnd, GCS_COMPSTR);
    const std::string text = narrow(wide);
    // The cursor defaults to the end of the composition, counted in UTF-16 units like
    // GCS_CURSORPOS.
    int32_t cursor = static_cast<int32_t>(wide.size());
    if (lparam & GCS_CURSORPOS) {
      if (HIMC imc = ImmGetContext(hwnd)) {
        cursor = ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0);
        ImmReleaseContext(hwnd, imc);
      }
    }
    vui_ime_event e{};
    e.struct_size = sizeof e;
    e.kind = 0;
    e.text = vui_string{text.data(), text.size()};
    e.selection_start = e.selection_end = cursor;
    // An empty composition string clears composing_, so the later WM_IME_ENDCOMPOSITION sends no
    // end event.
    composing_ = !wide.empty();
    sink_.onIme(e);
  }
}

bool InputTranslator::handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                             LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_MOUSEMOVE: {
      const POINT px{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      // Tracking is re-armed on the first move after each leave. That first move sends ENTER
      // before the move or hover event.
      if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
        tracking_ = TrackMouseEvent(&t) != FALSE;
        pointer(hwnd, VUI_POINTER_ENTER, px);
      }
      pointer(hwnd, buttons_ != 0 ? VUI_POINTER_MOVE : VUI_POINTER_HOVER, px);
      return true;
    }
    case WM_MOUSELEAVE: {
      tracking_ = false;
      POINT px;
      GetCursorPos(&px);
      ScreenToClient(hwnd, &px);
      // While buttons are held, capture still delivers the pointer's events, so no leave is sent.
      if (buttons_ == 0) pointer(hwnd, VUI_POINTER_LEAVE, px);
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      mouseButton(hwnd, message, wparam, lparam);
      *result = (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK) ? TRUE : 0;
      return true;
    case WM_CAPTURECHANGED:
      // lparam is the window that gains capture. If another window takes it while buttons are
      // held, the press is cancelled and the buttons are forgotten, so a later release is ignored
      // as unseen.
      if (buttons_ != 0 && reinterpret_cast<HWND>(lparam) != hwnd) {
        POINT px;
        GetCursorPos(&px);
        ScreenToClient(hwnd, &px);
        buttons_ = 0;
        pointer(hwnd, VUI_POINTER_CANCEL, px);
      }
      return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      POINT px{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};  // screen coordinates
      ScreenToClient(hwnd, &px);
      // For example, a delta of -120 (towards the user) is -1 notch. With 3 lines and 20 pixels
      // per line that gives -60 pixels, sent as a scroll_dy of 60.
      const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA;
      const float pixels = notches * wheelLines() * kPixelsPerLine;
      // Rolling towards the user (negative) moves the content up: a positive scroll.
      if (message == WM_MOUSEWHEEL) {
        pointer(hwnd, VUI_POINTER_SCROLL, px, 0, -pixels);
      } else {
        pointer(hwnd, VUI_POINTER_SCROLL, px, pixels, 0);
      }
      return true;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return key(hwnd, message, wparam, lparam);
    case WM_CHAR:
    case WM_SYSCHAR: {
      // A character without a key message before it (typed by another program or a posted
      // message): it reaches the program as a press and release of the key it names.
      const auto ch = static_cast<wchar_t>(wparam);
      // Control characters, DEL and lone UTF-16 surrogate halves are not reported. WM_CHAR is
      // still consumed, while WM_SYSCHAR is left to the default handling.
      if (ch < 0x20 || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF)) return message == WM_CHAR;
      keyText_ = narrow(std::wstring(1, ch));
      vui_key_event e{};
      e.struct_size = sizeof e;
      // A character without a key message has no virtual key, so its lowercase code serves as the
      // logical key, just as for a printable key in logicalKey. The physical key stays 0.
      e.logical_key = static_cast<uint64_t>(towlower(ch));
      e.modifiers = heldModifiers();
      e.time_us = sink_.nowUs();
      e.character = vui_string{keyText_.data(), keyText_.size()};
      e.phase = VUI_KEY_DOWN;
      sink_.onKey(e);
      e.phase = VUI_KEY_UP;
      e.character = vui_string{nullptr, 0};
      sink_.onKey(e);
      return true;
    }
    case WM_IME_STARTCOMPOSITION:
      // When no text field wants input, returning false leaves the message to the default window
      // procedure.
      if (!sink_.textInputActive()) return false;
      composing_ = true;
      return true;  // the program draws the composition itself
    case WM_IME_COMPOSITION:
      if (!sink_.textInputActive()) return false;
      composition(hwnd, lparam);
      return true;
    case WM_IME_ENDCOMPOSITION:
      if (!sink_.textInputActive()) return false;
      // An end event is sent only after a composition the sink has seen. For example, once a
      // result has cleared composing_ and no new string has followed, nothing is sent.
      if (composing_) {
        composing_ = false;
        vui_ime_event e{};
        e.struct_size = sizeof e;
        e.kind = 2;
        sink_.onIme(e);
      }
      return true;
    case WM_SETFOCUS:
      sink_.onFocus(true);
      return true;
    case WM_KILLFOCUS:
      sink_.onFocus(false);
      return true;
    default:
      return false;
  }
}

}  // namespace velmora::engine::render
