#pragma once

#include <cstdint>
#include <string>

namespace velmora::host {

// The host's start-up record: built once by the entry routine and copied into every engine
// window. The copies are never written back.
struct HostConfig {
  // Full path of "settings.ini" in the data directory.
  std::wstring settingsPath;
  // The data directory in UTF-8, without a trailing separator.
  std::string dataDirectory;
  // The "cards" folder of the data directory (payload files of large clipboard items), UTF-8.
  std::string cardsDirectory;
  // The executable's folder passed the writability test; false marks an installed copy.
  bool exeFolderWritable = false;
  // Handle returned by open_database for "pasteboard.db"; 0 when none was opened.
  uint64_t database = 0;
};

}  // namespace velmora::host
