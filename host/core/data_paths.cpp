/*
 * Decides where the program keeps its data and fills the host configuration with those paths. A
 * portable data folder beside the executable wins when the executable folder is writable and the
 * portable folder exists. Otherwise a folder under roaming application data is created and used. A
 * first-run marker in the chosen folder decides the first-run result, and the database is opened
 * only once a data folder is known.
 */
#include "data_paths.h"

#include <windows.h>

#include <shlobj.h>

#include "diagnostics.h"
#include "module_path.h"
#include "text_util.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

std::wstring joinPath(const std::wstring& folder, const wchar_t* name) {
  // "C:\a" with "cards" gives "C:\a\cards", "C:\a\" gives the same with no doubled separator, and
  // an empty folder gives "cards" alone.
  if (folder.empty()) return name;
  std::wstring path = folder;
  if (path.back() != L'\\' && path.back() != L'/') path.push_back(L'\\');
  path += name;
  return path;
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ensureDirectory(const std::wstring& path) {
  // CreateDirectoryW fails when the path already exists, so an existing directory still counts as
  // success, while a file of that name does not.
  return CreateDirectoryW(path.c_str(), nullptr) || isDirectory(path);
}

// Removes one entry that is not a directory to descend into: a file, or a link (a directory
// link is removed with RemoveDirectory, which deletes the link and leaves its target alone).
bool removeEntry(const std::wstring& path, DWORD attributes) {
  // The read-only flag is cleared first, since DeleteFileW fails on a read-only file.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str()) != 0;
  return DeleteFileW(path.c_str()) != 0;
}

}  // namespace

bool isFolderWritable(const std::wstring& folder) {
  // A directory can only be opened with FILE_FLAG_BACKUP_SEMANTICS. Only denied write access
  // counts as not writable, so other failures, such as a missing folder, return true.
  const HANDLE handle = CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return true;
  }
  return GetLastError() != ERROR_ACCESS_DENIED;
}

bool removeFolderTree(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // A file or any reparse point is removed as one entry, without descending into it.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return removeEntry(folder, attributes);
  }
  bool complete = true;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW(joinPath(folder, L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = joinPath(folder, name.c_str());
      const bool descend = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                           (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      // A failure is recorded and the walk goes on, so as much as possible is removed in one pass.
      if (!(descend ? removeFolderTree(path) : removeEntry(path, entry.dwFileAttributes))) {
        complete = false;
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  // The folder itself is removed last, using the attributes read at the start; RemoveDirectoryW
  // fails while any entry is left inside it.
  return removeEntry(folder, attributes) && complete;
}

std::wstring roamingAppDataFolder() {
  wchar_t buffer[MAX_PATH] = {};
  // CSIDL_FLAG_CREATE creates the folder if it is missing.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                              SHGFP_TYPE_CURRENT, buffer))) {
    return {};
  }
  return std::wstring(buffer, wcsnlen(buffer, MAX_PATH));
}

bool resolveDataFolders(const std::wstring& exeFolder, const std::wstring& roamingFolder,
                        HostConfig& config, std::wstring& flagPath) {
  config.exeFolderWritable = !exeFolder.empty() && isFolderWritable(exeFolder);

  std::wstring dataDirectory;
  if (config.exeFolderWritable) {
    const std::wstring previousCopy = joinPath(exeFolder, kPreviousCopyFolder);
    if (!removeFolderTree(previousCopy)) {
      // A file still in use stays behind; the next start tries again.
      printDiagnostic("cannot remove .old completely. \r\n");
    }
    const std::wstring portable = joinPath(exeFolder, kPortableDataFolder);
    if (isDirectory(portable)) dataDirectory = portable;
  }
  if (dataDirectory.empty() && !roamingFolder.empty()) {
    const std::wstring roaming = joinPath(roamingFolder, kRoamingDataFolder);
    if (ensureDirectory(roaming)) dataDirectory = roaming;
  }
  // This returns true with an empty flagPath and leaves config's paths unset, so resolveDataPaths
  // opens no database.
  if (dataDirectory.empty()) {
    printDiagnostic("no usable data directory. \r\n");
    flagPath.clear();
    return true;
  }

  config.settingsPath = joinPath(dataDirectory, L"settings.ini");
  config.dataDirectory = utf16ToUtf8(dataDirectory);
  const std::wstring cards = joinPath(dataDirectory, L"cards");
  ensureDirectory(cards);
  config.cardsDirectory = utf16ToUtf8(cards);

  const std::wstring marker = joinPath(dataDirectory, kFirstRunMarker);
  // An existing marker gives false and leaves flagPath as it was. Otherwise the marker path is
  // handed back in flagPath.
  if (fileExists(marker)) return false;
  flagPath = marker;
  return true;
}

bool resolveDataPaths(HostConfig& config, std::wstring& flagPath) {
  const bool firstRun =
      resolveDataFolders(executableFolder(), roamingAppDataFolder(), config, flagPath);
  // Without a data directory, config.database is left untouched.
  if (!config.dataDirectory.empty()) {
    const std::string database = config.dataDirectory + "\\pasteboard.db";
    config.database = open_database(database.c_str());
  }
  return firstRun;
}

}  // namespace velmora::host
