/*
 * Test helpers for files on disk: TempFolder makes a uniquely named empty folder under the system
 * temporary path and removes it with its contents when destroyed, and the free functions check,
 * create, write and read paths with Win32 calls. makeDirectory and writeFile fail the running test
 * through gtest assertions, while readFile answers an empty string instead. waitUntil polls a
 * condition for tests whose result appears later.
 */
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/data_paths.h"

namespace velmora::host::test {

// Each name joins the process id, the tick count and a per-process counter, so two folders made in
// the same tick still differ; the loop tries new names until CreateDirectoryW creates one.
TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, base);
  static unsigned counter = 0;
  for (;;) {
    path_ = std::wstring(base) + L"velmora-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
  }
}

TempFolder::~TempFolder() {
  removeFolderTree(path_);
}

bool exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void makeDirectory(const std::wstring& path) {
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
}

void writeFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // Checked after CloseHandle, so a short write still closes the handle before the test fails.
  ASSERT_EQ(written, bytes.size());
}

std::string readFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool waitUntil(const std::function<bool()>& condition, unsigned timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!condition()) {
    // The condition is tested again after each sleep before the deadline is checked, so a
    // condition that becomes true during the last sleep still counts.
    if (GetTickCount64() > end) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace velmora::host::test
