// Base64 and hexadecimal forms used by the update manifest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crypto.h"

namespace velmora::update {

// Standard Base64 (RFC 4648) with padding; blanks and line ends are skipped. None on bad input.
std::optional<std::string> decodeBase64(std::string_view text);

// Lower-case hexadecimal text of a digest.
std::string hexDigest(const Digest& digest);

// Percent-encoding of a query value (unreserved characters stay).
std::string encodeQueryValue(std::string_view value);

}  // namespace velmora::update
