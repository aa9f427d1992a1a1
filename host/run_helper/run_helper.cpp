// What tools/run.sh asks of a running velmora.exe from outside, as another program on the same
// desktop would:
//   run-helper demo <exe> <folder>   copies texts, web pages, a picture and files (made in
//   <folder>)
//                                    so that the program keeps them as cards
//   run-helper show <exe>            shows the panel and waits until it holds still
//   run-helper data <exe>            prints the program's data folder
//   run-helper exit <exe>            ends the program through its tray menu; its exit code
// The program is found by its panel, the window titled with its path.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/data_paths.h"
#include "core/text_util.h"
#include "velmora/common.h"

namespace {

using namespace std::chrono_literals;
using velmora::host::utf16ToUtf8;

// Both are posted to the panel. show sends the first to bring the panel up. exitProgram sends the
// second as a WM_COMMAND id, the command the tray menu uses to end the program.
constexpr UINT kActivationMessage = WM_APP + 2;
constexpr WPARAM kTrayExit = 410;

// Polls done until it holds or timeout passes, pumping this thread's messages between polls so the
// demo window and the clipboard keep being served. A done that holds at the first poll returns
// true at once without pumping.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

HWND panelOf(const std::wstring& exe) {
  HWND panel = nullptr;
  // The title must equal the path exactly as given. If no such panel appears within 60 s, the
  // result is null.
  waitUntil([&] { return (panel = FindWindowW(L"ENGINE_HOST_WINDOW", exe.c_str())) != nullptr; },
            60s);
  return panel;
}

// The folder the program keeps its data in: user.data beside it (a portable copy), else the
// user's roaming folder.
std::wstring dataFolderOf(const std::wstring& exe) {
  using namespace velmora::host;
  // With no separator in exe, find_last_of gives npos, and npos + 1 wraps to 0, so the folder is
  // looked for relative to the current directory.
  const std::wstring beside = exe.substr(0, exe.find_last_of(L"\\/") + 1) + kPortableDataFolder;
  const DWORD attributes = GetFileAttributesW(beside.c_str());
  // Only a directory counts; a file of that name falls through to the roaming folder.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return beside;
  }
  return roamingAppDataFolder() + L"\\" + kRoamingDataFolder;
}

size_t cardCount(const std::wstring& data) {
  const uint64_t db = open_database(utf16ToUtf8(data + L"\\pasteboard.db").c_str());
  // A database that cannot be opened counts as holding no cards.
  if (db == 0) return 0;
  size_t count = 0;
  // The callback adds each reported batch size n to the count reached through the context pointer.
  list_card(db, nullptr, 1000, 0, &count, [](const CardRecord*, uint32_t n, uint32_t, void* c) {
    *static_cast<size_t*>(c) += n;
  });
  close_database(db);
  return count;
}

HGLOBAL globalCopy(const void* bytes, size_t size) {
  // Once SetClipboardData accepts a block, the clipboard owns it. A failed allocation returns
  // null, which the clipboard then refuses.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block != nullptr) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

HGLOBAL unicodeText(const std::wstring& text) {
  // The size includes the terminator, which CF_UNICODETEXT needs.
  return globalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// The clipboard's "HTML Format": a header of byte offsets, then the page with the fragment marked.
HGLOBAL htmlFormat(const std::string& fragment, const std::string& sourceUrl) {
  const std::string before = "<html><body><!--StartFragment-->";
  const std::string after = "<!--EndFragment--></body></html>";
  const char* layout =
      "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
      "EndFragment:%010zu\r\nSourceURL:%s\r\n";
  char header[512];
  // The first pass only measures the header. Each offset is printed as exactly 10 digits (%010zu),
  // so 0 and 1234 take the same room, and the second pass with the real offsets yields a header of
  // the same length.
  const int headerSize = std::snprintf(header, sizeof header, layout, size_t{0}, size_t{0},
                                       size_t{0}, size_t{0}, sourceUrl.c_str());
  const size_t start = static_cast<size_t>(headerSize);
  // Offsets count bytes from the start of the data. With a 150-byte header, StartHTML is 150 and
  // StartFragment is 182, because the opening tags take 32 bytes.
  const size_t fragmentStart = start + before.size();
  const size_t fragmentEnd = fragmentStart + fragment.size();
  const size_t end = fragmentEnd + after.size();
  std::snprintf(header, sizeof header, layout, start, end, fragmentStart, fragmentEnd,
                sourceUrl.c_str());
  const std::string whole = header + before + fragment + after;
  // The +1 keeps the terminating null in the block.
  return globalCopy(whole.c_str(), whole.size() + 1);
}

// A small picture: a sky-to-sea gradient with a sun, as a packed device-independent bitmap
// (CF_DIB), the form image programs put on the clipboard.
HGLOBAL picture() {
  constexpr int kWidth = 320, kHeight = 200;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = kWidth;
  // A negative height makes the DIB top-down, so pixel row y is the y-th row from the top.
  info.biHeight = -kHeight;  // top row first
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - 220, dy = y - 70;
      uint32_t colour;
      // The sun is a disc of radius 30 around (220, 70). Rows above 120 are the sky and the rest
      // the sea, with channels rising with y. At y = 119 the top byte is 209, and at y = 199 the
      // low byte is 219, so no channel spills into the next.
      if (dx * dx + dy * dy < 30 * 30) {
        colour = 0xFFC83C;
      } else if (y < 120) {
        colour = (static_cast<uint32_t>(90 + y) << 16) | (static_cast<uint32_t>(150 + y / 2) << 8) |
                 0xF0;
      } else {
        colour = (20u << 16) | (static_cast<uint32_t>(90 + (y - 120)) << 8) |
                 static_cast<uint32_t>(140 + (y - 120));
      }
      pixels[static_cast<size_t>(y) * kWidth + x] = colour;
    }
  }
  // CF_DIB is the header followed directly by the pixels; 32-bit BI_RGB needs no colour table.
  std::string bytes(reinterpret_cast<const char*>(&info), sizeof info);
  bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(uint32_t));
  return globalCopy(bytes.data(), bytes.size());
}

// CF_HDROP for the files, wide paths.
HGLOBAL droppedFiles(const std::vector<std::wstring>& paths) {
  // Layout: the DROPFILES header, then each path with its null, then one more null ending the
  // list. pFiles is the offset of the first path.
  std::vector<char> bytes(sizeof(DROPFILES));
  auto* header = reinterpret_cast<DROPFILES*>(bytes.data());
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  for (const std::wstring& path : paths) {
    const auto* text = reinterpret_cast<const char*>(path.c_str());
    bytes.insert(bytes.end(), text, text + (path.size() + 1) * sizeof(wchar_t));
  }
  bytes.insert(bytes.end(), sizeof(wchar_t), '\0');
  return globalCopy(bytes.data(), bytes.size());
}

bool writeFile(const std::wstring& path, const std::string& text) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  // CREATE_ALWAYS replaces an existing file. Success means every byte was written.
  return written == text.size();
}

struct Entry {
  UINT format;
  HANDLE data;
};

// Puts the entries on the clipboard as one copy of `owner`.
bool copy(HWND owner, const std::vector<Entry>& entries) {
  // OpenClipboard fails while another program holds the clipboard, so it is retried for up to 5 s.
  if (!waitUntil([&] { return OpenClipboard(owner) != FALSE; }, 5s)) return false;
  // Emptying drops the earlier contents and makes owner the clipboard owner, so all entries form
  // one copy.
  EmptyClipboard();
  bool placed = true;
  for (const Entry& entry : entries)
    placed &= SetClipboardData(entry.format, entry.data) != nullptr;
  CloseClipboard();
  return placed;
}

int demo(const std::wstring& exe, const std::wstring& folder) {
  if (panelOf(exe) == nullptr) {
    std::fprintf(stderr, "run-helper: velmora.exe did not start\n");
    return 1;
  }
  const std::wstring data = dataFolderOf(exe);
  // The copies come from a program of their own in front, as a user's would.
  HWND window = CreateWindowExW(0, L"STATIC", L"Velmora demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                0, 240, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  waitUntil([&] { return GetForegroundWindow() == window; }, 5s);

  // The result is ignored; a folder that already exists is fine.
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring notes = folder + L"\\meeting notes.txt";
  const std::wstring budget = folder + L"\\budget 2027.csv";
  writeFile(notes, "Agenda: launch plan, sync servers, the new panel.\r\n");
  writeFile(budget, "item,amount\r\nservers,1200\r\ndesign,800\r\n");
  // A registered format gets the same id in every process for the same name, so the program knows
  // it.
  const UINT html = RegisterClipboardFormatW(L"HTML Format");

  // Each copy is built only when its turn comes, so its memory is allocated just before it goes on
  // the clipboard. The web copies carry plain text as a second format of the same copy.
  const std::vector<std::function<std::vector<Entry>()>> copies = {
      [] {
        return std::vector<Entry>{
            {CF_UNICODETEXT, unicodeText(L"Meet at the harbour café at 10:30")}};
      },
      [] {
        return std::vector<Entry>{
            {CF_UNICODETEXT,
             unicodeText(L"git clone https://example.org/velmora.git && cd velmora")}};
      },
      [&] {
        return std::vector<Entry>{
            {html,
             htmlFormat("<h3>Release notes</h3><p>Cards now <b>sync</b> over WebDAV, FTP or a "
                        "folder.</p>",
                        "https://example.org/notes")},
            {CF_UNICODETEXT,
             unicodeText(L"Release notes\r\nCards now sync over WebDAV, FTP or a folder.")}};
      },
      [] {
        return std::vector<Entry>{{CF_DIB, picture()}};
      },
      [&] {
        return std::vector<Entry>{{CF_HDROP, droppedFiles({notes})}};
      },
      [&] {
        return std::vector<Entry>{
            {html, htmlFormat("<ul><li>milk</li><li>bread</li><li><i>lemons</i></li></ul>",
                              "https://example.org/list")},
            {CF_UNICODETEXT, unicodeText(L"milk\r\nbread\r\nlemons")}};
      },
      [&] {
        return std::vector<Entry>{{CF_HDROP, droppedFiles({budget})}};
      },
      [] {
        return std::vector<Entry>{
            {CF_UNICODETEXT,
             unicodeText(L"Every copy is kept as a card, to search, tag and paste again.")}};
      },
  };
  // A copy counts as kept once the card count rises above the count taken before it, within 10 s.
  // The count is retaken after every copy, even a failed one, so a lost copy does not make the
  // next one look kept.
  size_t cards = cardCount(data);
  for (const auto& entries : copies) {
    if (!copy(window, entries())) {
      std::fprintf(stderr, "run-helper: the clipboard refused a copy\n");
    } else if (!waitUntil([&] { return cardCount(data) > cards; }, 10s)) {
      std::fprintf(stderr, "run-helper: a copy did not become a card\n");
    }
    cards = cardCount(data);
  }
  DestroyWindow(window);
  // The result is 0 even when copies failed; failures are only printed.
  std::printf("run-helper: %zu cards in %s\n", cards, utf16ToUtf8(data).c_str());
  return 0;
}

// The panel's strip on the screen, as the screen shows it.
std::vector<uint32_t> shownPixels(HWND panel) {
  RECT area{};
  // Reads the window rectangle from the screen into a top-down 32-bit DIB section, giving width ×
  // height pixels row by row.
  GetWindowRect(panel, &area);
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // BitBlt has filled bits by now; the pixels are copied out before the bitmap is deleted.
  pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

int show(const std::wstring& exe) {
  const HWND panel = panelOf(exe);
  if (panel == nullptr) {
    std::fprintf(stderr, "run-helper: velmora.exe did not start\n");
    return 1;
  }
  // Posting does not wait, so visibility is polled afterwards.
  PostMessageW(panel, kActivationMessage, 0, 0);
  if (!waitUntil([&] { return IsWindowVisible(panel) != FALSE; }, 10s)) {
    // A first run keeps the panel back until the guide is closed.
    std::fprintf(stderr, "run-helper: the panel stayed hidden (is the first-run guide open?)\n");
    return 2;
  }
  // The panel slides in and its pages paint on their own schedule: wait for a drawn picture (more
  // than one colour) that holds still.
  std::vector<uint32_t> before;
  int still = 0;
  const bool drawn = waitUntil(
      [&] {
        std::vector<uint32_t> now = shownPixels(panel);
        // Painted means the first pixel's colour covers under 99% of the capture. A 400×600 panel
        // (240 000 pixels) counts once fewer than 237 600 pixels match it.
        const bool painted =
            !now.empty() && std::count(now.begin(), now.end(), now.front()) < now.size() * 0.99;
        // Counts successive painted captures equal to the one before; any change or blank capture
        // resets the count, so five unchanged polls end the wait.
        still = painted && now == before ? still + 1 : 0;
        before = std::move(now);
        return still >= 5;
      },
      20s);
  if (!drawn) std::fprintf(stderr, "run-helper: the panel did not finish drawing\n");
  // A panel that never settles is reported, but the result is still 0.
  return 0;
}

int exitProgram(const std::wstring& exe) {
  const HWND panel = FindWindowW(L"ENGINE_HOST_WINDOW", exe.c_str());
  // No panel means no running program, reported as exit code 0.
  if (panel == nullptr) return 0;
  DWORD id = 0;
  GetWindowThreadProcessId(panel, &id);
  // The handle is taken before the exit is posted, while the process surely still exists.
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
  PostMessageW(panel, WM_COMMAND, kTrayExit, 0);
  // Stays 1 if the process could not be opened or did not end within 20 s.
  DWORD code = 1;
  if (process != nullptr) {
    if (WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
  }
  return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  // Each command checks its own argument count; anything else prints the usage and returns 64.
  if (argc >= 4 && command == L"demo") return demo(argv[2], argv[3]);
  if (argc >= 3 && command == L"show") return show(argv[2]);
  if (argc >= 3 && command == L"exit") return exitProgram(argv[2]);
  if (argc >= 3 && command == L"data") {
    std::printf("%s\n", utf16ToUtf8(dataFolderOf(argv[2])).c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: run-helper demo|show|data|exit <velmora.exe> [folder]\n");
  return 64;
}
