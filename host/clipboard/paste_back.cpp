/*
 * Writes one stored card to the clipboard and may then type the paste keystroke. pasteCard and
 * pastePosition first bring the target forward with prepareTarget, then query the card store with
 * applyRecord as callback, through applyList for a position. applyRecord turns the record into a
 * ClipboardWrite, writes it with writeParts while the panel window holds the clipboard, and then
 * decides whether keys go out. The result travels back in Context::outcome, which stays empty, and
 * so reads as NoCard, when no record reaches the callback.
 */
#include "clipboard/paste_back.h"

#include <shlobj.h>

#include <cstring>
#include <optional>

#include "clipboard/clipboard_formats.h"
#include "clipboard/clipboard_ids.h"
#include "clipboard/gdiplus_image.h"
#include "clipboard/payload_file.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host::clipboard {
namespace {

// What one paste writes.
struct ClipboardWrite {
  unsigned textFormat = CF_UNICODETEXT;
  std::string text;
  // An image card puts its content text under HTML Format instead of Unicode text and adds a
  // CF_BITMAP decoded from its data.
  bool imageCard = false;
  unsigned dataFormat = 0;
  std::vector<uint8_t> data;
};

// A movable block with the bytes, set under `format`; the block is freed when the clipboard
// refuses it.
bool setBlock(unsigned format, const void* bytes, size_t size) {
  // After SetClipboardData succeeds the system owns the block, so it is freed only on the failure
  // paths.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return false;
  void* locked = GlobalLock(block);
  if (locked == nullptr) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(locked, bytes, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block) == nullptr) {
    GlobalFree(block);
    return false;
  }
  return true;
}

void setFileDrop(const std::wstring& path) {
  // Layout: the DROPFILES header, the path's UTF-16 units, then two zero units from the
  // zero-filled vector, one ending the path and one ending the list; a 10-character path takes
  // sizeof(DROPFILES) + 24 bytes.
  std::vector<uint8_t> block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(block.data(), &header, sizeof header);
  std::memcpy(block.data() + sizeof header, path.data(), path.size() * sizeof(wchar_t));
  setBlock(CF_HDROP, block.data(), block.size());
}

void writeParts(const ClipboardWrite& write) {
  if (!write.text.empty()) {
    if (write.imageCard) {
      // The text's UTF-8 bytes go in as they are, with no terminating NUL.
      setBlock(htmlFormatId(), write.text.data(), write.text.size());
    } else {
      const std::wstring wide = utf8ToUtf16(write.text);
      // The size counts the terminating NUL: "ab" takes 3 units, 6 bytes.
      setBlock(write.textFormat, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
      if (write.textFormat == fileNameFormatId()) setFileDrop(wide);
    }
  }
  if (write.data.empty() || write.dataFormat == 0) return;
  setBlock(write.dataFormat, write.data.data(), write.data.size());
  if (!write.imageCard) return;
  HBITMAP bitmap = decodeToScreenBitmap(write.data.data(), write.data.size());
  // A bitmap the clipboard accepts belongs to the system; a refused one is deleted here.
  if (bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) == nullptr) DeleteObject(bitmap);
}

void sendPasteKeys() {
  // Ctrl and Alt are released first so a modifier still held down does not combine with
  // Shift+Insert; all six events go in one SendInput call so other input cannot come between them.
  INPUT inputs[6] = {};
  const struct {
    WORD key;
    DWORD flags;
  } keys[6] = {
      {VK_CONTROL, KEYEVENTF_KEYUP},
      {VK_MENU, KEYEVENTF_KEYUP},
      {VK_SHIFT, 0},
      {VK_INSERT, KEYEVENTF_EXTENDEDKEY},
      {VK_SHIFT, KEYEVENTF_KEYUP},
      {VK_INSERT, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP},
  };
  for (int i = 0; i < 6; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i].key;
    inputs[i].ki.dwFlags = keys[i].flags;
  }
  SendInput(6, inputs, sizeof(INPUT));
}

HWND rootOf(HWND window) {
  return window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
}

// cardsDirectory refers to the PasteBack member; outcome is read as soon as the query returns, so
// only a callback made during the query can set it.
struct Context {
  const std::string& cardsDirectory;
  HWND owner;
  HWND target;
  int delayMs;
  bool plainText;
  std::optional<PasteOutcome> outcome;
};

void applyRecord(const CardRecord* record, void* opaque) {
  auto& context = *static_cast<Context*>(opaque);
  if (record == nullptr) return;
  bool fileKey = false;
  const std::string format = normalizedCardFormat(record->format ? record->format : "", fileKey);
  ClipboardWrite write;
  write.text = record->content != nullptr ? record->content : "";
  const RawData* payload = record->data;
  const bool hasPayload = payload != nullptr && payload->data != nullptr && payload->length > 0;

  // Plain-text mode keeps only the content as Unicode text, whatever the card's kind.
  if (context.plainText || format == "text/plain") {
    // text only
  } else if (format.rfind("file/", 0) == 0 || format.rfind("dir/", 0) == 0) {
    write.textFormat = fileNameFormatId();
  } else if (hasPayload) {
    if (fileKey) {
      // A key of any other length names no payload file.
      if (payload->length == sizeof(Digest)) {
        Digest key;
        std::memcpy(key.data(), payload->data, key.size());
        if (auto bytes = readPayloadFile(context.cardsDirectory, key))
          write.data = std::move(*bytes);
      }
    } else {
      write.data.assign(payload->data, payload->data + payload->length);
    }
    if (format == "text/html") {
      write.dataFormat = htmlFormatId();
    } else {
      // "application/velmora custom" registers the name "velmora custom"; a format with no "/"
      // uses the whole string as both type and name.
      const size_t slash = format.find('/');
      const std::string type = format.substr(0, slash);
      const std::string name = slash == std::string::npos ? format : format.substr(slash + 1);
      write.dataFormat = RegisterClipboardFormatW(utf8ToUtf16(name).c_str());
      write.imageCard = write.dataFormat != 0 && type == "image";
    }
    // A name that cannot be registered drops the bytes, so the card falls back to its text.
    if (write.dataFormat == 0) write.data.clear();
  }

  if (!OpenClipboard(context.owner)) {
    context.outcome = PasteOutcome::ClipboardBusy;
    return;
  }
  // Emptying makes the owner window the clipboard owner, so capture skips this change.
  EmptyClipboard();
  writeParts(write);
  CloseClipboard();

  if (context.delayMs < 0) {
    context.outcome = PasteOutcome::ClipboardOnly;
    return;
  }
  if (context.delayMs > 0) Sleep(static_cast<DWORD>(context.delayMs));
  // Keys sent while another window is in front would land in that window instead, and keys
  // typed into the panel would act on the panel itself.
  const HWND target = rootOf(context.target);
  // Roots are compared so a child control given as target matches its top-level window being in
  // front.
  if (target == nullptr || target == rootOf(context.owner) ||
      rootOf(GetForegroundWindow()) != target) {
    context.outcome = PasteOutcome::KeysWithheld;
    return;
  }
  sendPasteKeys();
  context.outcome = PasteOutcome::KeysSent;
}

// Only the first record is used; a count of zero leaves outcome empty, giving NoCard.
void applyList(const CardRecord* records, uint32_t count, uint32_t, void* context) {
  if (count > 0) applyRecord(&records[0], context);
}

}  // namespace

PasteBack::PasteBack(uint64_t database, std::string cardsDirectory, HWND panelWindow)
    : database_(database), cardsDirectory_(std::move(cardsDirectory)), panelWindow_(panelWindow) {}

HWND PasteBack::prepareTarget(HWND target, int delayMs) const {
  // A negative delay changes no focus and keeps even a null target; otherwise a null target with
  // no foreground window stays null and later gets KeysWithheld.
  if (delayMs < 0) return target;
  if (target == nullptr) target = GetForegroundWindow();
  // Bringing the target up deactivates the panel, which hides itself when auto-hide is on.
  if (target != nullptr && rootOf(target) != rootOf(panelWindow_)) {
    BringWindowToTop(target);
    SetForegroundWindow(target);
  }
  return target;
}

PasteOutcome PasteBack::pasteCard(const std::string& cardId, bool plainText, HWND target,
                                  int delayMs) {
  target = prepareTarget(target, delayMs);
  Context context{cardsDirectory_, panelWindow_, target, delayMs, plainText, std::nullopt};
  card_by_id(database_, cardId.c_str(), nullptr, &context, &applyRecord);
  return context.outcome.value_or(PasteOutcome::NoCard);
}

PasteOutcome PasteBack::pastePosition(uint32_t position, bool plainText, HWND target, int delayMs) {
  target = prepareTarget(target, delayMs);
  Context context{cardsDirectory_, panelWindow_, target, delayMs, plainText, std::nullopt};
  list_card(database_, nullptr, 1, position, &context, &applyList);
  return context.outcome.value_or(PasteOutcome::NoCard);
}

std::vector<PasteOutcome> PasteBack::pasteMultipleCard(const std::vector<std::string>& cardIds,
                                                       HWND target) {
  std::vector<PasteOutcome> outcomes;
  // The first call waits kPasteDelayMs so the target can come forward; later ones send keys at
  // once, and the wait after each lets the target take the paste before the next write replaces
  // the clipboard. A null target is looked up again on every call.
  for (size_t i = 0; i < cardIds.size(); ++i) {
    outcomes.push_back(pasteCard(cardIds[i], false, target, i == 0 ? kPasteDelayMs : 0));
    Sleep(kPasteDelayMs);
  }
  return outcomes;
}

}  // namespace velmora::host::clipboard
