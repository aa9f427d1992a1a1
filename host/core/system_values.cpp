#include <windows.h>

#include "settings.h"

namespace velmora::host {

bool hasPackageIdentity() {
  // Looked up at run time: older systems have no package identity at all.
  using GetCurrentPackageFullNameFn = LONG(WINAPI*)(UINT32*, PWSTR);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  const auto query = reinterpret_cast<GetCurrentPackageFullNameFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetCurrentPackageFullName")));
  if (query == nullptr) return false;
  UINT32 length = 0;
  return query(&length, nullptr) == ERROR_INSUFFICIENT_BUFFER;
}

SettingsSection readSystemSectionForUi(const std::wstring& settingsPath) {
  SettingsSection values = readSettingsSection(settingsPath, kSystemSection);
  // The Run value, not the stored copy, tells whether auto-start is on; a packaged program's
  // start-up is managed by the system instead.
  values["auto_start"] = hasPackageIdentity() ? "" : (isAutoStartEnabled() ? "true" : "false");
  return values;
}

std::optional<unsigned long> appsUseLightTheme() {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(
          HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

}  // namespace velmora::host
