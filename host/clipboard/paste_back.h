#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Paste-back: a stored card written to the clipboard in the formats its kind needs, then the
// paste keystroke (Shift+Insert) sent to the window the user was working in. All on the thread
// of the panel window.
namespace velmora::host::clipboard {

enum class PasteOutcome {
  NoCard,         // no card for the id or the position
  ClipboardBusy,  // the clipboard could not be opened: nothing written
  ClipboardOnly,  // written; a negative delay asked for no keystroke
  KeysSent,       // written and the keystroke sent to the target
  KeysWithheld,   // written, but the target was not the foreground window, so no keys
};

// Waits between the ids of a multiple paste and before its first keystroke.
inline constexpr int kPasteDelayMs = 100;

class PasteBack {
 public:
  // `panelWindow` (the primary window) opens and so owns every clipboard write, which makes
  // capture ignore them; it is never brought to the top as a target.
  PasteBack(uint64_t database, std::string cardsDirectory, HWND panelWindow);

  // `target` null: the current foreground window. `delayMs` negative writes the clipboard only;
  // otherwise the target is brought to the top and the keys follow after `delayMs`. Keys go
  // only to a target in front that is not the panel.
  PasteOutcome pasteCard(const std::string& cardId, bool plainText, HWND target, int delayMs);
  // The card at a 0-based position of the unfiltered card list.
  PasteOutcome pastePosition(uint32_t position, bool plainText, HWND target, int delayMs);
  // Each id in turn into the same target: the first after 100 ms, the others at once, with
  // 100 ms after each.
  std::vector<PasteOutcome> pasteMultipleCard(const std::vector<std::string>& cardIds, HWND target);

 private:
  HWND prepareTarget(HWND target, int delayMs) const;

  uint64_t database_;
  std::string cardsDirectory_;
  HWND panelWindow_;
};

}  // namespace velmora::host::clipboard
