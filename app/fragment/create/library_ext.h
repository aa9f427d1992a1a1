#pragma once

#include <optional>
#include <string>

#include "fragment/card/library_ext.h"

namespace velmora::app::CommonLibraryExt {

// The temporary cards (status -3) that the create-card page collects, 20 from `offset`, oldest
// first; answers their ids.
OrderedSet loadTmpCardList(CommonLibrary& lib, const CardPageHandler& onPage, uint32_t offset);
// A typed text as a new temporary card; answers the library's result.
int32_t createTmpCard(CommonLibrary& lib, const std::string& text, const CardHandler& onCard);
// Joins every temporary card into one card, in the tag when one is given; answers its id, or none
// when the library failed.
std::optional<std::string> mergeTmpCard(CommonLibrary& lib,
                                        const std::optional<std::string>& tagId = std::nullopt);
int32_t removeTmpCard(CommonLibrary& lib);
// Turns a temporary card into an ordinary one; false when the library did not.
bool keepAsCard(CommonLibrary& lib, const std::string& cardId);

}  // namespace velmora::app::CommonLibraryExt
