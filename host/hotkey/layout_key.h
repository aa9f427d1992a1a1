// The keyboard layout's key for a character, for hotkey labels that name a key by what it types.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora::host {

// The virtual key that types `character` without modifiers in the current layout; none when no
// key does.
std::optional<uint32_t> layoutKeyOfCharacter(uint32_t character);

}  // namespace velmora::host
