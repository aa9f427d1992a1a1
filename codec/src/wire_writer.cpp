/*
 * Serializes a Value tree into the tagged wire bytes appended to the caller's buffer. value()
 * starts value_at at depth 0, which writes one tag byte and then the payload. The payload is
 * fixed-width little-endian numbers, varint-prefixed text or bytes, or a count followed by the
 * elements, recursing for lists and maps. The first failure is kept and every later call returns
 * early, so bytes already appended stay in the buffer.
 */
#include "wire_writer.hpp"

#include <bit>
#include <cstring>

#include "map_keys.hpp"
#include "velmora/codec/codec.hpp"
#include "velmora/codec/utf8.hpp"
#include "wire_tags.hpp"

namespace velmora::codec::wire {

// LEB128: low seven bits first, with the high bit set on every byte but the last; 200 becomes 0xC8
// then 0x01.
void Writer::varint(std::uint64_t n) {
  while (n >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(n));
}

// Writes the low n bytes least significant first, so int32 -2 gives FE FF FF FF.
void Writer::fixed(std::uint64_t bits, int n) {
  for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::text(std::string_view s) {
  if (!ok()) return;
  // Checked before the length is written, so invalid text appends nothing of its own.
  if (!is_valid_utf8(s)) return fail(CodecError::kInvalidUtf8);
  varint(s.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  out_.insert(out_.end(), p, p + s.size());
}

void Writer::value(const Value& v) {
  value_at(v, 0);
}

void Writer::value_at(const Value& v, std::size_t depth) {
  if (!ok()) return;
  switch (v.kind()) {
    case Kind::kNull:
      return byte(kTagNull);
    case Kind::kBool:
      return byte(*v.get_bool() ? kTagTrue : kTagFalse);
    case Kind::kInt32:
      byte(kTagInt32);
      return fixed(static_cast<std::uint32_t>(*v.get_int32()), 4);
    case Kind::kInt64:
      byte(kTagInt64);
      return fixed(static_cast<std::uint64_t>(*v.get_int64()), 8);
    case Kind::kDouble:
      byte(kTagDouble);
      // The raw bits are written, so NaN payloads and the sign of zero survive.
      return fixed(std::bit_cast<std::uint64_t>(*v.get_double()), 8);
    case Kind::kString:
      byte(kTagString);
      return text(*v.get_string());
    case Kind::kBytes: {
      const Bytes& b = *v.get_bytes();
      byte(kTagBytes);
      varint(b.size());
      out_.insert(out_.end(), b.begin(), b.end());
      return;
    }
    case Kind::kList: {
      // A container reached at depth d is level d + 1, so kMaxDepth nested containers pass and one
      // more fails.
      if (depth + 1 > kMaxDepth) return fail(CodecError::kTooDeep);
      const List& l = *v.get_list();
      byte(kTagList);
      varint(l.size());
      for (const Value& e : l) {
        value_at(e, depth + 1);
        if (!ok()) return;
      }
      return;
    }
    case Kind::kMap: {
      if (depth + 1 > kMaxDepth) return fail(CodecError::kTooDeep);
      const Map& m = *v.get_map();
      // Refused before the tag is written.
      if (has_duplicate_keys(m)) return fail(CodecError::kDuplicateKey);
      byte(kTagMap);
      varint(m.size());
      for (const auto& [key, e] : m) {
        // Keys carry no tag. If a key fails UTF-8, the following value_at returns at once and the
        // loop then stops.
        text(key);
        value_at(e, depth + 1);
        if (!ok()) return;
      }
      return;
    }
  }
}

}  // namespace velmora::codec::wire
