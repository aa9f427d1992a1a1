/*
 * Maps each CodecError to a short lowercase name for diagnostics. The switch has no default case,
 * so any enumerator without a case falls through to the fallback string below.
 */
#include "velmora/codec/result.hpp"

namespace velmora::codec {

const char* error_name(CodecError error) noexcept {
  switch (error) {
    case CodecError::kTruncated:
      return "truncated";
    case CodecError::kUnknownTag:
      return "unknown tag";
    case CodecError::kLengthOutOfRange:
      return "length out of range";
    case CodecError::kBadVarint:
      return "bad varint";
    case CodecError::kTooDeep:
      return "nested too deep";
    case CodecError::kInvalidUtf8:
      return "invalid UTF-8";
    case CodecError::kDuplicateKey:
      return "duplicate map key";
    case CodecError::kTrailingBytes:
      return "trailing bytes";
    case CodecError::kBadField:
      return "bad envelope field";
    case CodecError::kOutOfMemory:
      return "out of memory";
  }
  // Reached only for a value outside the enumerators, such as one cast from an unchecked integer.
  return "unknown error";
}

}  // namespace velmora::codec
