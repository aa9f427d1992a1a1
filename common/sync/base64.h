// Base64 (standard alphabet, padded) for the binary fields of a change batch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::sync {

std::string base64Encode(std::string_view bytes);
// Null for anything that is not canonical padded Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace velmora::sync
