#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ffi/common_library.h"
#include "model/argb_color.h"
#include "model/list_model.h"
#include "model/ordered_set.h"
#include "model/tag_model.h"

namespace velmora::app {

using TagModelHandler = std::function<void(const TagModel& tag)>;

// Listing, creating, changing, removing and ordering tags. Changes answer whether the library
// stored them.
namespace LibraryTagExt {

// The root tags, or the sub-tags of a parent; offset and size 0, count the library's total. The
// shared empty list when the library never answered.
ListModel<TagModel> loadTag(CommonLibrary& lib,
                            const std::optional<std::string>& parentId = std::nullopt);
int32_t loadTagByIds(CommonLibrary& lib, const OrderedSet& tagIds, const TagModelHandler& onTag);
bool createTag(CommonLibrary& lib, ArgbColor color, const TagModelHandler& onTag,
               const std::string& name, const std::optional<std::string>& parentId);
// Saves name and colour; a synced tag (status 127) goes back to status 0.
bool updateTag(CommonLibrary& lib, const TagModel& tag);
bool markTagRemoved(CommonLibrary& lib, const TagModel& tag);
bool sortTag(CommonLibrary& lib, const std::vector<std::pair<std::string, int32_t>>& sorts);

}  // namespace LibraryTagExt
}  // namespace velmora::app
