// Tag queries and changes on one connection (inside a transaction that the caller holds).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "connection.h"
#include "records.h"

namespace velmora::common {

std::optional<TagRow> findTag(Connection& conn, std::string_view id);
TagRow loadTag(Connection& conn, int64_t rowid);

// Live tags in list order. `parent`: empty for root tags; `all` lists every live tag.
std::vector<TagRow> listLiveTags(Connection& conn, std::optional<int64_t> parent, bool all);

// Keeps the tags whose name holds `keyword` (case-insensitively), then pages them.
Page<TagRow> pageTags(std::vector<TagRow> tags, const char* keyword, uint32_t limit,
                      uint32_t offset);

// Marks the tag and its sub-tags with `status` (negative) and takes them off every card.
void removeTag(Connection& conn, int64_t rowid, int32_t status);

}  // namespace velmora::common
