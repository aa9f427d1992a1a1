/*
 * Turns starting with the user's session on and off through a value under the current user's Run
 * key that holds this executable's path. Autostart counts as enabled only when that value matches
 * the running executable's path, ignoring case.
 */
#include <windows.h>

#include "module_path.h"
#include "settings.h"

namespace velmora::host {
namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"org.qorbix.velmora";

bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
  // Ordinal comparison with case ignored, so paths that differ only in letter case match.
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The Run value when it holds a non-empty string that fits 520 bytes; RegGetValueW guarantees
// the terminating NUL inside the buffer, so a value stored without one is still read safely.
bool runValueIsExecutable(HKEY key) {
  wchar_t buffer[260];
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(key, nullptr, kRunValue, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  // After the call, bytes holds the size read, so the length is bounded by that size as well as by
  // the NUL.
  const std::wstring value(buffer, wcsnlen(buffer, bytes / sizeof(wchar_t)));
  if (value.empty()) return false;
  const std::wstring path = executablePath();
  return !path.empty() && equalIgnoringCase(value, path);
}

}  // namespace

bool isAutoStartEnabled() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  const bool enabled = runValueIsExecutable(key);
  RegCloseKey(key);
  return enabled;
}

bool setAutoStart(bool enable) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  bool result = false;
  if (!enable) {
    const LSTATUS status = RegDeleteValueW(key, kRunValue);
    // A value that was never there already means disabled, so its absence counts as success.
    result = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  } else if (!runValueIsExecutable(key)) {
    const std::wstring path = executablePath();
    result =
        !path.empty() &&
        RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return result;
}

}  // namespace velmora::host
