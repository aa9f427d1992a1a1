#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Payload files of the cards directory: each is named by the upper-case hexadecimal MD5 digest
// of its bytes, so a payload copied again maps to the file that already holds it.
namespace velmora::host::clipboard {

using Digest = std::array<uint8_t, 16>;

// MD5 through the system's cryptographic service; none when a call fails.
std::optional<Digest> md5Digest(const uint8_t* data, size_t size);

// Full path of the payload file named by `key` in `cardsDirectory` (UTF-8, no trailing
// separator).
std::wstring payloadFilePath(const std::string& cardsDirectory, const Digest& key);

// Makes sure the file for `digest` holds the payload: an existing file of the same size is kept,
// anything else is written to a temporary name and renamed over it, so a reader never sees a
// partly written file. False when the file could not be made.
bool storePayloadFile(const std::string& cardsDirectory, const Digest& digest, const uint8_t* data,
                      size_t size);

// The whole content of the file named by `key`; none when it is missing, empty or unreadable.
std::optional<std::vector<uint8_t>> readPayloadFile(const std::string& cardsDirectory,
                                                    const Digest& key);

}  // namespace velmora::host::clipboard
