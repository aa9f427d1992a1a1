/*
 * Test helpers for the probe on Windows: UTF-8/UTF-16 conversion for Win32 calls, a uniquely named
 * temporary folder, file reading and writing by UTF-8 path, a message pump for waiting, and
 * searches in report lines. TempFolder makes its directory in the constructor and deletes the
 * whole tree in the destructor, so files made through file() last only as long as the object.
 * pumpUntil lets a test wait while windows on its thread keep handling messages.
 */
#include "probe_fixture.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora::probe {
namespace {

// Two passes: the first call only measures the UTF-16 length, the second fills a buffer of that
// size. Empty input returns early because the API rejects a zero length.
std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Depth-first delete: the contents go first, then the folder itself, which can only be removed
// once it is empty. Failures are ignored.
void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Skipping these entries keeps the recursion from climbing into the folder itself or its
      // parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(full);
      } else {
        // Clears a read-only flag first, because DeleteFileW refuses read-only files.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

// GetModuleFileNameW with a null module gives the running program's full path.
std::string programFolder() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring p(path, n);
  // Cuts after the last separator, so the trailing backslash is kept: "C:\t\probe.exe" becomes
  // "C:\t\". With no separator, npos + 1 wraps to 0 and the result is empty.
  p.resize(p.find_last_of(L"\\/") + 1);
  return narrow(p);
}

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // The name joins the process id, the tick count and a counter. The counter only grows when
  // CreateDirectoryW fails, for example when the name already exists.
  for (unsigned i = 0;; ++i) {
    std::wstring candidate = std::wstring(base) + L"velmora-test-" +
                             std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(i);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = narrow(candidate);
      return;
    }
  }
}

TempFolder::~TempFolder() {
  removeTree(wide(path_));
}

std::string TempFolder::file(const std::string& name) const {
  return path_ + "\\" + name;
}

void writeFile(const std::string& path, const std::string& text) {
  // trunc replaces any earlier content, and binary mode writes "\n" without turning it into CRLF.
  std::ofstream out(std::filesystem::path(wide(path)), std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Drops a trailing '\r' so that CRLF and LF files give the same lines. A file that does not
    // open gives no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Each round drains every queued message, then checks done, then sleeps up to 10 ms or until new
// input arrives. Because done is checked after dispatching, even a zero timeout dispatches once
// and checks once.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void pumpFor(std::chrono::milliseconds duration) {
  // The condition never comes true, so this always pumps for the full duration.
  pumpUntil([] { return false; }, duration);
}

// Escapes only quotes and backslashes; control characters pass through unchanged. For example, a"b
// becomes "a\"b".
std::string quoteJson(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return lineIndex(lines, line) >= 0;
}

// Linear search for an exact, whole-line match; the first match wins.
int lineIndex(const std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

}  // namespace velmora::probe
