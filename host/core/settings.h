#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings_text.h"

// The settings file "settings.ini" (sections "system", "hotkey" and "sync"), the auto-start value
// under the current user's Run key and the theme value the host reads.
namespace velmora::host {

inline constexpr wchar_t kSystemSection[] = L"system";
inline constexpr wchar_t kHotkeySection[] = L"hotkey";
inline constexpr wchar_t kSyncSection[] = L"sync";
inline constexpr char kSyncPasswordKey[] = "sync_password";

// All entries of a section. A missing file or section gives an empty map. For the section "sync"
// the value of sync_password comes back in clear, also when the file holds the protected form.
SettingsSection readSettingsSection(const std::wstring& settingsPath, std::wstring_view section);

// Writes every entry of the map into the section; keys not in the map stay as they are. For the
// section "sync" sync_password is stored protected for the current user. Returns false when any
// entry could not be stored (that entry keeps its previous value in the file; the reason goes to
// the console diagnostics). A new file is created as UTF-16 so that any text survives.
bool writeSettingsSection(const std::wstring& settingsPath, std::wstring_view section,
                          const SettingsSection& values);

// Auto-start: the value "org.qorbix.velmora" under the current user's Run key holds the full path
// of the running executable.
bool isAutoStartEnabled();
// enable false: removes the value (true also when it was absent). enable true: writes the path;
// false when it was already there or the write failed.
bool setAutoStart(bool enable);

// Whether the process runs with a package identity (auto-start is then not the host's to manage).
bool hasPackageIdentity();

// The "system" section as the UI sees it: auto_start replaced by the live state ("true" or
// "false" from isAutoStartEnabled, the empty text under a package identity).
SettingsSection readSystemSectionForUi(const std::wstring& settingsPath);

// AppsUseLightTheme of the current user; nullopt when it cannot be read. 0 means dark.
std::optional<unsigned long> appsUseLightTheme();

}  // namespace velmora::host
