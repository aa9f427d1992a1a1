/*
 * Copies the clipboard's current contents into the card database. capture first runs cheap skip
 * checks (paused, unchanged sequence number, own write, panel in front) and then opens the
 * clipboard through ClipboardSession. It walks the formats in the writer's order to choose one
 * format string and payload, taking a path or Unicode text as the card's content. Large payloads
 * are stored in a file named by their MD5 digest and replaced by the digest. insert_card's
 * callback forwards the new card's id to the request's onInserted.
 */
#include "clipboard/clipboard_capture.h"

#include <mmsystem.h>
#include <shlobj.h>

#include <cstring>
#include <optional>
#include <vector>

#include "clipboard/clipboard_formats.h"
#include "clipboard/clipboard_ids.h"
#include "clipboard/gdiplus_image.h"
#include "clipboard/payload_file.h"
#include "core/diagnostics.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host::clipboard {
namespace {

constexpr int kCaptureSoundResource = 150;
constexpr int kTemporaryCardStatus = -3;

// A locked clipboard memory block; the clipboard keeps owning it.
class LockedBlock {
 public:
  // A null handle or a failed lock leaves data_ null, so size() reports 0 and callers skip the
  // block.
  explicit LockedBlock(HANDLE handle) : handle_(handle) {
    if (handle_ == nullptr) return;
    data_ = static_cast<const uint8_t*>(GlobalLock(handle_));
    if (data_ != nullptr) size_ = GlobalSize(handle_);
  }
  ~LockedBlock() {
    if (data_ != nullptr) GlobalUnlock(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return data_ != nullptr ? size_ : 0; }

 private:
  HANDLE handle_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Spends `waitMs` (the writer's grace time) and tells whether the clipboard's owner answered a
// message within it; a clipboard without an owner, or owned by this thread, counts as answering.
bool writerAnswersWithin(DWORD waitMs) {
  // Elapsed time is measured so that the total stay is waitMs however the owner responds; e.g.
  // with waitMs 100, a reply after 30 ms is followed by a 70 ms sleep.
  const DWORD start = GetTickCount();
  const HWND writer = GetClipboardOwner();
  bool answered = true;
  if (writer != nullptr && GetWindowThreadProcessId(writer, nullptr) != GetCurrentThreadId()) {
    DWORD_PTR ignored = 0;
    // WM_NULL does nothing but needs the owner's message loop to run; with SMTO_ABORTIFHUNG the
    // call returns at once for a window the system already treats as hung.
    answered = SendMessageTimeoutW(writer, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, waitMs,
                                   &ignored) != 0;
  }
  const DWORD spent = GetTickCount() - start;
  if (spent < waitMs) Sleep(waitMs - spent);
  return answered;
}

class ClipboardSession {
 public:
  static constexpr DWORD kWaitMs = 100;

  explicit ClipboardSession(HWND owner) {
    // The writer may still be busy with the clipboard: two tries, each after a short wait. The
    // clipboard is left alone while another window holds it open, or while the program that
    // wrote it does not answer a message: under Wine OpenClipboard first waits (seconds) on
    // that program, and reading a format it renders late waits on it everywhere.
    for (int attempt = 0; attempt < 2 && !open_; ++attempt) {
      // continue still counts the attempt, so at most two grace waits pass before the session
      // reports the clipboard busy.
      if (!writerAnswersWithin(kWaitMs)) continue;
      const HWND holder = GetOpenClipboardWindow();
      if (holder != nullptr && holder != owner) continue;
      open_ = OpenClipboard(owner) != FALSE;
    }
  }
  ~ClipboardSession() {
    // Close only what this session opened; a failed open must not close a clipboard another window
    // holds.
    if (open_) CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

// UTF-16 units from `offset` up to the first NUL or the end of the block.
std::wstring boundedWideText(const uint8_t* data, size_t size, size_t offset) {
  std::wstring text;
  // at + 1 < size keeps both bytes of each unit inside the block, so an odd trailing byte is
  // ignored; memcpy avoids an unaligned read.
  for (size_t at = offset; at + 1 < size; at += 2) {
    wchar_t unit;
    std::memcpy(&unit, data + at, sizeof unit);
    if (unit == L'\0') break;
    text.push_back(unit);
  }
  return text;
}

// The first path of a file-drop block, read within the block's bounds.
std::optional<std::wstring> firstDroppedPath(const uint8_t* data, size_t size) {
  DROPFILES header;
  if (size < sizeof header) return std::nullopt;
  std::memcpy(&header, data, sizeof header);
  // pFiles must point past the header and inside the block; e.g. pFiles equal to the header size
  // means the list starts right after the header.
  if (header.pFiles < sizeof header || header.pFiles >= size) return std::nullopt;
  std::wstring path;
  if (header.fWide) {
    path = boundedWideText(data, size, header.pFiles);
  } else {
    const char* start = reinterpret_cast<const char*>(data) + header.pFiles;
    const size_t limit = size - header.pFiles;
    const size_t length = strnlen(start, limit);
    if (length > 0) {
      // The first call sizes the output and the second fills it; only the first path is converted
      // because length stops at its NUL.
      const int units = MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length), nullptr, 0);
      path.resize(static_cast<size_t>(units));
      MultiByteToWideChar(CP_ACP, 0, start, static_cast<int>(length), path.data(), units);
    }
  }
  if (path.empty()) return std::nullopt;
  return path;
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing or unreadable path counts as not a directory, so it is captured as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string registeredName(unsigned formatId) {
  wchar_t name[2048];
  const int length = GetClipboardFormatNameW(formatId, name, static_cast<int>(std::size(name)));
  // Predefined formats have no registered name and give an empty string, which capture skips.
  if (length <= 0) return {};
  return utf16ToUtf8(std::wstring_view(name, static_cast<size_t>(length)));
}

std::string sourceApplication(HWND window) {
  if (window == nullptr) return {};
  wchar_t title[260] = {};
  const int length = GetWindowTextW(window, title, 260);
  if (length <= 0) return {};
  return appNameFromTitle(utf16ToUtf8(std::wstring_view(title, static_cast<size_t>(length))));
}

void onCardInserted(const CardRecord* record, void* context) {
  if (context == nullptr || record == nullptr || record->id == nullptr) return;
  // context is the std::function that capture passes to insert_card; an empty one is ignored.
  const auto& onInserted = *static_cast<const std::function<void(const std::string&)>*>(context);
  if (onInserted) onInserted(record->id);
}

}  // namespace

ClipboardCapture::ClipboardCapture(std::string cardsDirectory, uint64_t database,
                                   HINSTANCE instance, HWND ownerWindow)
    : instance_(instance),
      ownerWindow_(ownerWindow),
      database_(database),
      cardsDirectory_(std::move(cardsDirectory)) {
  htmlFormatId();
}

CaptureOutcome ClipboardCapture::capture(const CaptureRequest& request) {
  if (request.paused) return CaptureOutcome::SkippedPaused;
  const DWORD sequence = GetClipboardSequenceNumber();
  if (sequence == lastSequence_ || ownerWindow_ == nullptr) {
    return CaptureOutcome::SkippedSameSequence;
  }
  if (GetClipboardOwner() == ownerWindow_) return CaptureOutcome::SkippedOwnWrite;
  const bool panelInFront =
      request.panelInFront ? request.panelInFront() : GetForegroundWindow() == ownerWindow_;
  if (panelInFront) return CaptureOutcome::SkippedPanelInFront;

  ClipboardSession clipboard(ownerWindow_);
  if (!clipboard.open()) return CaptureOutcome::ClipboardBusy;
  // The sequence number is recorded only once the clipboard is open, so a busy clipboard is tried
  // again on the next call with the same number.
  lastSequence_ = sequence;

  const unsigned htmlId = htmlFormatId();
  const unsigned fileNameId = fileNameFormatId();
  std::string format;
  std::vector<uint8_t> payload;
  bool hasPayload = false;
  std::optional<std::string> content;
  std::optional<std::wstring> droppedPath;
  unsigned endedAt = 0;

  // Formats come in the writer's order, and the walk stops at the first one that sets endedAt. A
  // later deciding format replaces an earlier application/ format and its bytes, while an
  // application/ format never ends the walk.
  for (unsigned id = EnumClipboardFormats(0); id != 0 && endedAt == 0;
       id = EnumClipboardFormats(id)) {
    if (isSkippedFormat(id)) continue;
    LockedBlock block(GetClipboardData(id));
    if (block.size() == 0) continue;
    const auto keepBlock = [&] {
      payload.assign(block.data(), block.data() + block.size());
      hasPayload = true;
    };
    if (id == CF_TIFF) {
      format = "image/tiff";
      keepBlock();
      endedAt = id;
    } else if (id == CF_HDROP) {
      droppedPath = firstDroppedPath(block.data(), block.size());
      // The path's extension is appended after the loop, once the path has been converted to
      // UTF-8.
      format = droppedPath && isDirectory(*droppedPath) ? "dir/" : "file/";
      keepBlock();
      endedAt = id;
    } else if (id == fileNameId) {
      const std::wstring path = boundedWideText(block.data(), block.size(), 0);
      content = utf16ToUtf8(path);
      // A file-name format carries its path as the content and keeps no payload.
      format = (isDirectory(path) ? "dir/" : "file/") + pathExtension(*content);
      payload.clear();
      hasPayload = false;
      endedAt = id;
    } else if (id == htmlId) {
      format = "text/html";
      keepBlock();
      endedAt = id;
    } else {
      const std::string name = registeredName(id);
      if (name.empty()) continue;
      const std::string image = imageFormatForName(name);
      if (!image.empty()) {
        format = image;
        keepBlock();
        endedAt = id;
      } else {
        // The card keeps the bytes of the format that named it, whatever follows.
        format = "application/" + name;
        keepBlock();
      }
    }
  }

  // For a file drop, the first path becomes the content and its extension completes the format.
  if (droppedPath) {
    content = utf16ToUtf8(*droppedPath);
    format += pathExtension(*content);
  }

  // A bitmap replaces any format that is neither image nor text, including file drops and
  // application/ formats. If PNG encoding fails, the format still becomes image/png but keeps the
  // earlier payload.
  if (format.find("image/") == std::string::npos && format.find("text/") == std::string::npos &&
      IsClipboardFormatAvailable(CF_BITMAP)) {
    format = "image/png";
    std::vector<uint8_t> png = encodeBitmapAsPng(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
    if (!png.empty()) {
      payload = std::move(png);
      hasPayload = true;
    }
  }

  // Text is read only when no path has set the content. It becomes the format only when nothing
  // else was found or no non-empty payload was kept.
  if (!content && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    LockedBlock text(GetClipboardData(CF_UNICODETEXT));
    if (text.data() != nullptr) {
      if (format.empty() || !hasPayload || payload.empty()) format = "text/plain";
      content = clipboardTextToUtf8(reinterpret_cast<const char16_t*>(text.data()), text.size());
    }
  }

  if (format.empty()) return CaptureOutcome::NothingUsable;

  const std::string appName = sourceApplication(request.sourceWindow);
  std::optional<std::string> sourceUrl;
  // A source URL is looked for only when HTML ended the walk and its bytes were kept.
  if (endedAt == htmlId && hasPayload) {
    std::string url =
        sourceUrlFromHtml(reinterpret_cast<const char*>(payload.data()), payload.size());
    if (!url.empty()) sourceUrl = std::move(url);
  }

  // Payloads over kFileThreshold go to a file; the card then stores the digest bytes, and its
  // format gains a trailing '&'.
  if (hasPayload && payload.size() > kFileThreshold) {
    const std::optional<Digest> digest = md5Digest(payload.data(), payload.size());
    if (!digest || !storePayloadFile(cardsDirectory_, *digest, payload.data(), payload.size())) {
      // A card whose key names no file would paste nothing: drop the capture.
      printDiagnostic("store clipboard payload error, code = %lu \r\n", GetLastError());
      return CaptureOutcome::PayloadFileFailed;
    }
    payload.assign(digest->begin(), digest->end());
    format += "&";
  }

  // raw stays zeroed and is not passed when there is no payload; length and size carry the same
  // count.
  RawData raw{};
  if (hasPayload) {
    raw.data = payload.data();
    raw.length = static_cast<uint32_t>(payload.size());
    raw.size = raw.length;
  }
  // temporary is a named local because its address is passed; the status goes to insert_card only
  // when the request asks for it.
  const int32_t temporary = kTemporaryCardStatus;
  // A local copy whose address insert_card hands back to onCardInserted as context.
  std::function<void(const std::string&)> onInserted = request.onInserted;
  const int32_t result = insert_card(
      database_, content ? content->c_str() : nullptr, format.c_str(), hasPayload ? &raw : nullptr,
      nullptr, appName.c_str(), sourceUrl ? sourceUrl->c_str() : nullptr, nullptr,
      request.temporaryStatus ? &temporary : nullptr, nullptr, &onInserted, &onCardInserted);
  if (result < 0) {
    // Losing one capture is better than losing the whole program.
    printDiagnostic("insert card error, code = %d \r\n", static_cast<int>(result));
    return CaptureOutcome::InsertFailed;
  }
  // The sound plays only after a successful insert, asynchronously, and with no fallback sound
  // when the resource is missing.
  if (soundEnabled_ && instance_ != nullptr) {
    PlaySoundW(MAKEINTRESOURCEW(kCaptureSoundResource), instance_,
               SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  }
  return CaptureOutcome::Inserted;
}

}  // namespace velmora::host::clipboard
