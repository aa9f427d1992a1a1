#pragma once

#include <string>

#include "ffi/common_library.h"

namespace velmora::app::CommonLibraryExt {

// Saves an edited text without touching the card's update time or position; false when the
// library did not store it.
bool updateCardContent(CommonLibrary& lib, const std::string& cardId, const std::string& content);

}  // namespace velmora::app::CommonLibraryExt
