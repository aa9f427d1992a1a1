/*
 * Top-level encode and decode of one Value. Both run the wire writer or reader inside a try block,
 * so an allocation failure becomes kOutOfMemory at offset 0 instead of an exception leaving these
 * noexcept functions.
 */
#include "velmora/codec/codec.hpp"

#include <new>

#include "wire_reader.hpp"
#include "wire_writer.hpp"

namespace velmora::codec {

std::optional<CodecFailure> encode_to(const Value& value, Bytes& out) noexcept {
  const std::size_t old_size = out.size();
  try {
    wire::Writer w(out);
    w.value(value);
    if (w.ok()) return std::nullopt;
    // On failure the buffer is cut back to its old size, so bytes appended by earlier calls
    // survive and no partial value is left behind.
    out.resize(old_size);
    return w.failure();
  } catch (const std::bad_alloc&) {
    out.resize(old_size);
    return CodecFailure{CodecError::kOutOfMemory, 0};
  }
}

Result<Bytes> encode(const Value& value) noexcept {
  Bytes out;
  if (auto failure = encode_to(value, out)) return *failure;
  return out;
}

Result<Value> decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    wire::Reader r(bytes);
    Value v;
    // finish fails with kTrailingBytes when input remains after the first value.
    if (r.value(v) && r.finish()) return v;
    return r.failure();
  } catch (const std::bad_alloc&) {
    return CodecFailure{CodecError::kOutOfMemory, 0};
  }
}

}  // namespace velmora::codec
