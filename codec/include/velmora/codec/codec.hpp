#pragma once

// Encoding of a single value to bytes and back; the format is described in codec/FORMAT.md.
//
// The encoding is canonical: every value has exactly one encoding, and decode accepts exactly
// the bytes that encode produces (minimal LEB128, unique map keys, valid UTF-8). Decoding never
// reads past the span it is given and never trusts a length before checking it against the bytes
// that are left.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "velmora/codec/result.hpp"
#include "velmora/codec/value.hpp"

namespace velmora::codec {

// Deepest nesting of lists and maps that encode and decode accept: a list or map at the top is
// level 1, a list or map inside it level 2; scalars add no level. The cap keeps the recursive
// decoder's stack use small whatever the input says.
inline constexpr std::size_t kMaxDepth = 256;

// Fails with kTooDeep or kInvalidUtf8 for a value that decode would refuse, or kOutOfMemory.
Result<Bytes> encode(const Value& value) noexcept;
// Appends the encoding to `out`; on failure `out` keeps its old contents.
std::optional<CodecFailure> encode_to(const Value& value, Bytes& out) noexcept;

// Decodes one value that must fill `bytes` exactly.
Result<Value> decode(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace velmora::codec
