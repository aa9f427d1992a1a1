#pragma once

// UTF-8 validity as the codec checks it for every text it writes or reads.

#include <string_view>

namespace velmora::codec {

// True for well-formed UTF-8: no overlong forms, no surrogate code points (U+D800..U+DFFF), nothing
// above U+10FFFF, no truncated sequence. NUL bytes are allowed (they are valid code points).
bool is_valid_utf8(std::string_view text) noexcept;

}  // namespace velmora::codec
