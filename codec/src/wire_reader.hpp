#pragma once

// Reads the wire form from an untrusted byte span. Every read checks the bytes that are left
// before it touches them; the first failure is remembered with its offset and makes every later
// read fail, so callers can chain reads and check once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "velmora/codec/result.hpp"
#include "velmora/codec/value.hpp"

namespace velmora::codec::wire {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  std::size_t offset() const noexcept { return pos_; }
  std::size_t remaining() const noexcept { return in_.size() - pos_; }

  bool byte(std::uint8_t& out);
  // Minimal LEB128 of at most 64 bits.
  bool varint(std::uint64_t& out);
  // Length-prefixed UTF-8 without a type tag.
  bool text(std::string& out);
  // A tagged value.
  bool value(Value& out);
  // Fails with kTrailingBytes unless the whole input was read.
  bool finish();

  bool fail(CodecError e) {
    if (!failure_) failure_ = CodecFailure{e, pos_};
    return false;
  }
  // Same, reporting the failure at an earlier offset (the start of the offending item).
  bool fail_at(CodecError e, std::size_t offset) {
    if (!failure_) failure_ = CodecFailure{e, offset};
    return false;
  }
  bool ok() const noexcept { return !failure_; }
  CodecFailure failure() const noexcept {
    return failure_.value_or(CodecFailure{CodecError::kBadField, pos_});
  }

 private:
  bool value_at(Value& out, std::size_t depth);
  bool fixed(std::uint64_t& out, int n);
  // A count of items each at least `min_item_bytes` long, checked against the bytes left.
  bool count(std::size_t& out, std::size_t min_item_bytes);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::optional<CodecFailure> failure_;
};

}  // namespace velmora::codec::wire
