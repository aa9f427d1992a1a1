#pragma once

#include <string>

namespace velmora::host {

// The first-run marker: an empty hidden file, created only when it does not exist yet. A failure
// is printed with the system's error code and the program runs on; the next start is then a
// first run again.
bool createFirstRunMarker(const std::wstring& flagPath);

}  // namespace velmora::host
