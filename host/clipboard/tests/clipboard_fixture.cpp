/*
 * Builds clipboard payloads in the byte layouts of common Windows formats, and provides a gtest
 * fixture that owns a temporary folder, a storage database inside it and two hidden windows. SetUp
 * creates them in that order and TearDown frees them in reverse, closing the database before the
 * folder goes. Tests write to the clipboard through the writer window, which leaves the owner
 * window free for the code under test. Results are read back through the storage library's
 * callbacks.
 */
#include "clipboard_fixture.h"

#include <shlobj.h>

#include <cstring>

#include "clipboard/gdiplus_image.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace velmora::host::clipboard::test {

Bytes utf16Bytes(const std::wstring& text) {
  // One extra zeroed wchar_t past the text ends the buffer with a NUL, so "hello" gives 12 bytes.
  Bytes bytes((text.size() + 1) * sizeof(wchar_t), 0);
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
  return bytes;
}

Bytes textBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes htmlFormatBlock(const std::string& fragment, const std::string& sourceUrl) {
  std::string header = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\n";
  // The offset fields stay zero, and a SourceURL line is added only when a URL is given.
  if (!sourceUrl.empty()) header += "SourceURL: " + sourceUrl + "\r\n";
  return textBytes(header + "<html><body><!--StartFragment-->" + fragment +
                   "<!--EndFragment--></body></html>");
}

Bytes dropBlock(const std::wstring& path) {
  // Two wchar_t past the path stay zero: one ends the path and the second ends the file list.
  Bytes block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
  DROPFILES header{};
  // pFiles is the offset of the first path, which starts right after the header; fWide marks the
  // paths as UTF-16.
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(block.data(), &header, sizeof header);
  std::memcpy(block.data() + sizeof header, path.data(), path.size() * sizeof(wchar_t));
  return block;
}

Bytes dib2x2() {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = 2;
  info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  // Two by two pixels at 32 bits each is 16 bytes of pixel data after the header, all set to 0x7F.
  Bytes bytes(sizeof info + 16, 0x7F);
  std::memcpy(bytes.data(), &info, sizeof info);
  return bytes;
}

Bytes pngBytes(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  Bytes png = encodeBitmapAsPng(bitmap);
  DeleteObject(bitmap);
  return png;
}

Bytes patternBytes(size_t size, uint8_t seed) {
  Bytes bytes(size);
  uint32_t state = seed;
  for (auto& byte : bytes) {
    // A linear congruential step keeps only the top byte of the state. With seed 0 the first state
    // is 12345, whose top byte is 0.
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

HWND makeWindow(const wchar_t* title, bool visible) {
  static const wchar_t* kClass = L"VelmoraClipboardTestWindow";
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClass;
  RegisterClassW(&windowClass);  // fails harmlessly once registered
  HWND window =
      CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 10, 10,
                      300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return window;
}

void pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void ClipboardTest::SetUp() {
  folder = std::make_unique<velmora::host::test::TempFolder>();
  velmora::host::test::makeDirectory(*folder / L"cards");
  database = open_database(utf16ToUtf8(*folder / L"pasteboard.db").c_str());
  // A fatal assertion ends SetUp early, but TearDown still runs, so it checks each resource before
  // freeing it.
  ASSERT_NE(database, 0u);
  owner = makeWindow(L"Velmora Owner");
  writer = makeWindow(L"Velmora Writer");
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(writer, nullptr);
}

void ClipboardTest::TearDown() {
  if (database != 0) close_database(database);
  if (owner != nullptr) DestroyWindow(owner);
  if (writer != nullptr) DestroyWindow(writer);
  folder.reset();
}

void ClipboardTest::putOnClipboard(const std::vector<ClipItem>& items) {
  // Opening with writer and then emptying makes writer the clipboard owner for these writes.
  // ASSERT_TRUE returns from this method if the open fails.
  ASSERT_TRUE(OpenClipboard(writer));
  EmptyClipboard();
  for (const auto& item : items) {
    // Registering the same name again returns the same id, so a named item matches a format
    // registered elsewhere under that name.
    const unsigned id = item.name.empty() ? item.id : RegisterClipboardFormatW(item.name.c_str());
    // SetClipboardData takes moveable global memory, and after a successful call the system owns
    // the block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, item.bytes.size());
    std::memcpy(GlobalLock(block), item.bytes.data(), item.bytes.size());
    GlobalUnlock(block);
    EXPECT_NE(SetClipboardData(id, block), nullptr);
  }
  CloseClipboard();
}

StoredCard ClipboardTest::card(const std::string& id) const {
  struct Reader {
    static void onCard(const CardRecord* record, void* context) {
      auto& card = *static_cast<StoredCard*>(context);
      card.id = record->id;
      card.content = record->content ? record->content : "";
      card.format = record->format ? record->format : "";
      card.sourceUrl = record->source_url ? record->source_url : "";
      card.status = record->status;
      card.appName = record->app_id ? record->app_id : "";
      if (record->data != nullptr && record->data->data != nullptr) {
        card.hasPayload = true;
        card.payload.assign(record->data->data, record->data->data + record->data->length);
      }
    }
    static void onApp(const AppRecord* record, void* context) {
      *static_cast<std::string*>(context) = record->name ? record->name : "";
    }
  };
  StoredCard stored;
  card_by_id(database, id.c_str(), nullptr, &stored, &Reader::onCard);
  // appName holds the card's app id at first. It is cleared before the lookup so that it stays
  // empty when no app record is found. If no card is found, every field keeps its default, with an
  // empty id.
  if (!stored.appName.empty()) {
    const std::string appId = stored.appName;
    stored.appName.clear();
    app_by_id(database, appId.c_str(), &stored.appName, &Reader::onApp);
  }
  return stored;
}

std::vector<std::wstring> ClipboardTest::cardsDirectoryFiles() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((*folder / L"cards\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Directory entries, including "." and "..", are skipped, so only file names are returned.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string ClipboardTest::cardsDirectory() const {
  return utf16ToUtf8(*folder / L"cards");
}

}  // namespace velmora::host::clipboard::test
