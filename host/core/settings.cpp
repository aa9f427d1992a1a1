#include "settings.h"

#include <windows.h>

#include <dpapi.h>

#include <memory>
#include <new>
#include <vector>

#include "diagnostics.h"
#include "text_util.h"

namespace velmora::host {
namespace {

// Units of the buffer the platform fills with a whole section.
constexpr DWORD kSectionBufferUnits = 8192;

bool isSyncSection(std::wstring_view section) {
  return section == kSyncSection;
}

// The protected form: the current user's data-protection blob of the UTF-8 bytes, as Base64.
std::optional<std::string> protectForCurrentUser(const std::string& clear) {
  DATA_BLOB in{static_cast<DWORD>(clear.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(clear.data()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  std::string encoded =
      base64Encode(std::string_view(reinterpret_cast<const char*>(out.pbData), out.cbData));
  LocalFree(out.pbData);
  return encoded;
}

// The clear text of a protected value; nullopt for anything else (a plain legacy password).
std::optional<std::string> unprotectForCurrentUser(const std::string& stored) {
  const std::optional<std::string> blob = base64Decode(stored);
  if (!blob || blob->empty()) return std::nullopt;
  DATA_BLOB in{static_cast<DWORD>(blob->size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(blob->data()))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return std::nullopt;
  }
  std::string clear(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return clear;
}

// The private-profile functions write ANSI text into a file that does not start with a UTF-16LE
// byte-order mark, which loses every character outside the code page. A new file therefore gets
// the mark first; an existing file keeps whatever encoding it has.
bool ensureUnicodeFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  static constexpr BYTE kBom[] = {0xFF, 0xFE};
  DWORD written = 0;
  const bool ok = WriteFile(file, kBom, sizeof kBom, &written, nullptr) && written == sizeof kBom;
  CloseHandle(file);
  return ok;
}

}  // namespace

SettingsSection readSettingsSection(const std::wstring& settingsPath, std::wstring_view section) {
  if (settingsPath.empty()) return {};
  std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[kSectionBufferUnits]);
  if (!buffer) return {};
  const std::wstring sectionName(section);
  const DWORD copied = GetPrivateProfileSectionW(sectionName.c_str(), buffer.get(),
                                                 kSectionBufferUnits, settingsPath.c_str());
  // `copied` excludes the final NUL; the parser stops at the empty entry and never passes it.
  const DWORD units = copied < kSectionBufferUnits ? copied + 1 : kSectionBufferUnits;
  SettingsSection values =
      parseSettingsSectionBuffer(reinterpret_cast<const char16_t*>(buffer.get()), units);
  if (isSyncSection(section)) {
    const auto it = values.find(kSyncPasswordKey);
    if (it != values.end()) {
      if (std::optional<std::string> clear = unprotectForCurrentUser(it->second)) {
        it->second = std::move(*clear);
      }
    }
  }
  return values;
}

bool writeSettingsSection(const std::wstring& settingsPath, std::wstring_view section,
                          const SettingsSection& values) {
  if (settingsPath.empty()) {
    printDiagnostic("settings not saved: no data directory. \r\n");
    return false;
  }
  if (!ensureUnicodeFile(settingsPath)) {
    printDiagnostic("cannot create settings file, code = %lu \r\n", GetLastError());
    return false;
  }
  const std::wstring sectionName(section);
  bool allStored = true;
  for (const auto& [key, value] : values) {
    const std::optional<std::wstring> wideKey = strictUtf8ToUtf16(key);
    if (!wideKey) {
      printDiagnostic("setting not saved: invalid key. \r\n");
      allStored = false;
      continue;
    }
    std::string stored = value;
    if (isSyncSection(section) && key == kSyncPasswordKey) {
      std::optional<std::string> protectedValue = protectForCurrentUser(value);
      if (!protectedValue) {
        printDiagnostic("sync_password not saved: cannot protect it, code = %lu \r\n",
                        GetLastError());
        allStored = false;
        continue;
      }
      stored = std::move(*protectedValue);
    }
    const std::optional<std::wstring> wideValue = strictUtf8ToUtf16(stored);
    if (!wideValue) {
      printDiagnostic("setting %s not saved: invalid text. \r\n", key.c_str());
      allStored = false;
      continue;
    }
    if (!WritePrivateProfileStringW(sectionName.c_str(), wideKey->c_str(), wideValue->c_str(),
                                    settingsPath.c_str())) {
      printDiagnostic("setting %s not saved, code = %lu \r\n", key.c_str(), GetLastError());
      allStored = false;
    }
  }
  return allStored;
}

}  // namespace velmora::host
