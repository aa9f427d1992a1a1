#pragma once

// Outcome of an encode or decode: the result, or why there is none. Nothing in the codec throws;
// every failure, including running out of memory, comes back as a CodecFailure.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

namespace velmora::codec {

enum class CodecError : std::uint8_t {
  kTruncated = 1,     // the input ends inside an item
  kUnknownTag,        // a type tag or envelope kind that the format does not define
  kLengthOutOfRange,  // a length or count that runs past the end of the input
  kBadVarint,         // a LEB128 number longer than needed or wider than 64 bits
  kTooDeep,           // lists/maps nested deeper than kMaxDepth
  kInvalidUtf8,       // a text (string, map key, method name, error code) that is not UTF-8
  kDuplicateKey,      // a map names one key twice
  kTrailingBytes,     // bytes left after the complete message
  kBadField,          // an envelope field of the wrong kind (an error message that is not text)
  kOutOfMemory,       // allocation failed
};

// Stable name of an error for logs ("truncated", "unknown tag", ...).
const char* error_name(CodecError error) noexcept;

struct CodecFailure {
  CodecError error;
  // Byte offset in the input where decoding stopped (0 for encode failures).
  std::size_t offset = 0;
  friend bool operator==(const CodecFailure&, const CodecFailure&) = default;
};

template <typename T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(CodecFailure failure) : v_(std::in_place_index<1>, failure) {}

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // Null on failure.
  const T* get() const noexcept { return std::get_if<0>(&v_); }
  T* get() noexcept { return std::get_if<0>(&v_); }
  // Preconditions: ok() for the value accessors, !ok() for failure().
  const T& value() const& noexcept { return *std::get_if<0>(&v_); }
  T& value() & noexcept { return *std::get_if<0>(&v_); }
  T&& value() && noexcept { return std::move(*std::get_if<0>(&v_)); }
  const T& operator*() const& noexcept { return value(); }
  T& operator*() & noexcept { return value(); }
  const T* operator->() const noexcept { return get(); }
  T* operator->() noexcept { return get(); }
  CodecFailure failure() const noexcept {
    const CodecFailure* f = std::get_if<1>(&v_);
    return f ? *f : CodecFailure{CodecError::kBadField, 0};
  }

 private:
  std::variant<T, CodecFailure> v_;
};

}  // namespace velmora::codec
