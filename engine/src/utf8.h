// UTF-8/UTF-16 conversion for the engine's Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace velmora::engine {

// UTF-8 to UTF-16; empty when the input is not valid UTF-8.
std::wstring widen(std::string_view text);
// UTF-16 to UTF-8; empty when the input holds an unpaired surrogate.
std::string narrow(std::wstring_view text);

}  // namespace velmora::engine
