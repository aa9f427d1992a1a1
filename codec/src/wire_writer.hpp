#pragma once

// Appends the wire form of values and their parts to a byte buffer. A failure (a value that the
// reader would refuse) is remembered and stops further writing; the caller checks failure() once
// at the end. Allocation failures propagate as std::bad_alloc for the public entry points to turn
// into kOutOfMemory.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velmora/codec/result.hpp"
#include "velmora/codec/value.hpp"

namespace velmora::codec::wire {

class Writer {
 public:
  explicit Writer(Bytes& out) : out_(out) {}

  void byte(std::uint8_t b) { out_.push_back(b); }
  void varint(std::uint64_t n);
  // Length-prefixed UTF-8 without a type tag (map keys, method names, error codes).
  void text(std::string_view s);
  // A tagged value.
  void value(const Value& v);

  bool ok() const noexcept { return !failure_; }
  const std::optional<CodecFailure>& failure() const noexcept { return failure_; }

 private:
  void value_at(const Value& v, std::size_t depth);
  void fixed(std::uint64_t bits, int n);
  void fail(CodecError e) {
    if (!failure_) failure_ = CodecFailure{e, 0};
  }

  Bytes& out_;
  std::optional<CodecFailure> failure_;
};

}  // namespace velmora::codec::wire
