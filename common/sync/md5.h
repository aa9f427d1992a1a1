// MD5, which names the payload files of the cards directory (the digest of the payload as 32
// upper-case hexadecimal characters). Used to check a received payload file against its name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::sync {

std::array<std::uint8_t, 16> md5(std::string_view bytes);
std::string upperHex(const std::uint8_t* bytes, std::size_t size);
std::string lowerHex(const std::uint8_t* bytes, std::size_t size);

}  // namespace velmora::sync
