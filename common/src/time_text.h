// Record times: stored as milliseconds since the epoch, handed out as ISO 8601 UTC texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

int64_t nowMillis();

// "YYYY-MM-DDTHH:MM:SS.mmmZ" (years outside 0..9999 are clamped to that range).
std::string isoFromMillis(int64_t millis);

// Reads "YYYY-MM-DD", optionally followed by "T" or " ", "HH:MM[:SS[.fraction]]" and a zone
// ("Z" or "+HH:MM" / "-HH:MM"; none counts as UTC). Nothing else is accepted.
std::optional<int64_t> millisFromIso(std::string_view text);

}  // namespace velmora::common
