#pragma once

// Hotkey ids registered on the primary window.
namespace velmora::host {

inline constexpr int kHotkeyOpenClose = 1;
inline constexpr int kHotkeyPasteAsText = 2;
inline constexpr int kHotkeyQuickSearch = 3;
// Paste positions: id kHotkeyPastePositionFirst + n pastes list position n (0 to 8 registered).
inline constexpr int kHotkeyPastePositionFirst = 256;
inline constexpr int kHotkeyPastePositionCount = 9;
inline constexpr int kHotkeyPastePositionEnd = 512;  // 256 to 511 all paste a position
// Card hotkeys: 512 and up; a full reload registers at most kMaxCardHotkeys of them.
inline constexpr int kHotkeyCardFirst = 512;
inline constexpr unsigned kMaxCardHotkeys = 30;

}  // namespace velmora::host
