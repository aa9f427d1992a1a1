// Helpers of the update tests: signed manifests, hand-made ustar archives, scratch folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::update::testing {

// "<Base64 signature>\n<json>", signed with the build tree's development key, or with a key
// the build does not trust.
std::string signedManifest(const std::string& json, bool foreignKey = false);

// The development public key (what the library trusts in this build tree).
std::string developmentPublicKey();

struct TarEntry {
  std::string name;
  std::string content;
  char type = '0';  // '0' file, '5' folder, '2' link, ...
};
// A ustar archive holding the entries as given (names are not checked: tests need bad ones).
std::string makeUstar(const std::vector<TarEntry>& entries);

std::string sha256Hex(const std::string& data);

// A fresh empty folder under the system's temporary folder.
std::filesystem::path scratchFolder(const std::string& name);

std::string readWhole(const std::filesystem::path& path);
void writeWhole(const std::filesystem::path& path, const std::string& content);

}  // namespace velmora::update::testing
