// The portable package: an uncompressed POSIX ustar archive of the program folder. Only regular
// files and folders are accepted; every entry must name a place inside the destination.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::update {

// A relative path of "/"-separated components that stays inside its folder on every platform:
// no absolute path, drive, "..", backslash, colon or control character.
bool isSafeEntryName(std::string_view name);

// Unpacks `archive` into `destination` (created). False, with `error` set, on a refused entry or
// a damaged archive; the caller removes the partial destination.
bool unpackPackage(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   std::string* error);

}  // namespace velmora::update
