#pragma once

#include <optional>

#include "ext/date_time.h"
#include "ffi/common_library.h"

namespace velmora::app::CommonLibraryExt {

// When the last sync ran; none before the first one (or when the library lacks the function).
std::optional<DateTime> lastSyncTime(CommonLibrary& lib);

}  // namespace velmora::app::CommonLibraryExt
