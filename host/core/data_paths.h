#pragma once

#include <string>

#include "host_config.h"

namespace velmora::host {

// Folder names inside the executable's folder and the roaming application-data folder.
inline constexpr wchar_t kPortableDataFolder[] = L"user.data";
inline constexpr wchar_t kRoamingDataFolder[] = L"Velmora.qbx";
inline constexpr wchar_t kPreviousCopyFolder[] = L".old";
inline constexpr wchar_t kFirstRunMarker[] = L".flag";

// Opening the folder itself for writing succeeds, or fails for a reason other than access
// denied.
bool isFolderWritable(const std::wstring& folder);

// Removes the folder and everything in it. Junctions and symbolic links inside are removed as
// links, never entered, so nothing outside the folder is touched. False when anything is left.
bool removeFolderTree(const std::wstring& folder);

// The current user's roaming application-data folder (created when missing); empty when the
// system has none.
std::wstring roamingAppDataFolder();

// Everything of the start-up record but the database: picks the data directory for an
// executable in `exeFolder` ("user.data" there when the folder is writable and it exists, else
// "Velmora.qbx" in `roamingFolder`), removes a leftover ".old" from a writable executable folder,
// and creates the folders it needs. Returns true on a first run (no ".flag" in the data
// directory), with `flagPath` set to the marker's full path. When no data directory can be used
// the record stays empty and the start counts as a first run.
bool resolveDataFolders(const std::wstring& exeFolder, const std::wstring& roamingFolder,
                        HostConfig& config, std::wstring& flagPath);

// The start-up form: the running executable's folder and the user's roaming folder, then the
// database "pasteboard.db" opened in the data directory.
bool resolveDataPaths(HostConfig& config, std::wstring& flagPath);

}  // namespace velmora::host
