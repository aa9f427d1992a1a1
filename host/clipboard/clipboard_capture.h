#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// Clipboard capture: on each clipboard change, one read of the clipboard turned into one card of
// the storage library. Runs on the thread of the owner window.
namespace velmora::host::clipboard {

// What the owner window knows about one clipboard change.
struct CaptureRequest {
  // Capture is paused (tray menu): the change is not captured, now or later.
  bool paused = false;
  // True while the panel is the foreground window; empty: the owner window in front counts.
  std::function<bool()> panelInFront;
  // The create-card window is open: the card is inserted as a temporary one.
  bool temporaryStatus = false;
  // The window whose title names the source application (the last foreground window of another
  // process, or the current foreground window); null: no application name.
  HWND sourceWindow = nullptr;
  // Gets the new card's id. The owner binds into it where the id goes (the create-card window
  // open at the time of the change, else the owner itself).
  std::function<void(const std::string& cardId)> onInserted;
};

enum class CaptureOutcome {
  Inserted,
  SkippedSameSequence,
  SkippedOwnWrite,
  SkippedPaused,
  SkippedPanelInFront,
  ClipboardBusy,
  NothingUsable,
  PayloadFileFailed,
  InsertFailed,
};

class ClipboardCapture {
 public:
  // `ownerWindow` listens to clipboard changes and is the owner of paste-back's writes, which
  // capture therefore ignores. `instance` is the module holding the capture sound (may be null).
  ClipboardCapture(std::string cardsDirectory, uint64_t database, HINSTANCE instance,
                   HWND ownerWindow);

  void setSoundEnabled(bool enabled) { soundEnabled_ = enabled; }

  CaptureOutcome capture(const CaptureRequest& request);

 private:
  HINSTANCE instance_;
  HWND ownerWindow_;
  DWORD lastSequence_ = 0;
  uint64_t database_;
  std::string cardsDirectory_;
  bool soundEnabled_ = false;
};

}  // namespace velmora::host::clipboard
