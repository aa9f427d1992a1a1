// Puts an unpacked portable package into the program folder, keeping what it replaces, and undoes
// every step when one fails.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::update {

// Returns the number of files moved, or a negative UPDATE_ERROR_* value after a full rollback.
int moveUpdate(const std::filesystem::path& package, const std::filesystem::path& programFolder,
               const std::filesystem::path& oldFolder, std::string* error);

}  // namespace velmora::update
