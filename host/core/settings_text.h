#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The text side of the settings file, apart from the platform calls that read and write it.
namespace velmora::host {

// One section in memory: UTF-8 key -> UTF-8 value, in key order.
using SettingsSection = std::map<std::string, std::string>;

// Longest UTF-8 form of one entry that is still read, terminating NUL included.
inline constexpr size_t kSettingsEntryLimit = 8192;

// A flag is on exactly when its value is "true"; a missing key is off.
bool settingsFlag(const SettingsSection& section, const std::string& key);

// One "key=value" line: split at the first "=", further "=" stay in the value. A line without
// "=" or with an empty value gives nothing; the key may be empty.
std::optional<std::pair<std::string, std::string>> parseSettingsEntry(std::string_view entry);

// The list the platform returns for a whole section: NUL-terminated UTF-16 entries one after the
// other, ended by an empty one. Never reads past `units`. Entries that do not convert to UTF-8 or
// whose UTF-8 form exceeds the entry limit are skipped; a later duplicate key wins.
SettingsSection parseSettingsSectionBuffer(const char16_t* buffer, size_t units);

// Standard Base64 (RFC 4648) with padding.
std::string base64Encode(std::string_view bytes);
// nullopt unless the text is canonical padded Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace velmora::host
