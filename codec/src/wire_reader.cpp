/*
 * Decodes the tagged wire form from an untrusted span. value_at reads a tag byte and dispatches on
 * it, recursing for list and map contents under a depth limit, while byte, varint, fixed, count
 * and text consume primitives and advance pos_. Each primitive checks ok() first, so the first
 * recorded failure stops every later read. Lengths are checked against the remaining bytes before
 * anything is allocated, and finish rejects leftover input.
 */
#include "wire_reader.hpp"

#include <bit>
#include <string_view>
#include <utility>

#include "map_keys.hpp"
#include "velmora/codec/codec.hpp"
#include "velmora/codec/utf8.hpp"
#include "wire_tags.hpp"

namespace velmora::codec::wire {

bool Reader::byte(std::uint8_t& out) {
  if (!ok()) return false;
  // With nothing left, this fails at pos_, which then equals the input size.
  if (remaining() < 1) return fail(CodecError::kTruncated);
  out = in_[pos_++];
  return true;
}

bool Reader::varint(std::uint64_t& out) {
  if (!ok()) return false;
  const std::size_t start = pos_;
  std::uint64_t n = 0;
  // Seven payload bits per byte, lowest group first, with the high bit meaning another byte
  // follows. For example, 300 arrives as 0xAC 0x02: 0x2C gives 44, then 2 shifted by 7 gives 256,
  // for a total of 300.
  for (int shift = 0;; shift += 7) {
    if (remaining() < 1) return fail(CodecError::kTruncated);
    const std::uint8_t b = in_[pos_];
    // The tenth byte holds only bit 63.
    if (shift == 63 && b > 1) return fail(CodecError::kBadVarint);
    ++pos_;
    // At shift 63 the check above leaves b at 0 or 1, which has no continuation bit, so the loop
    // ends on the tenth byte and never shifts past 63.
    n |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      // A zero last byte after others means the number was written longer than needed.
      if (b == 0 && pos_ - start > 1) return fail_at(CodecError::kBadVarint, start);
      out = n;
      return true;
    }
  }
}

bool Reader::fixed(std::uint64_t& out, int n) {
  if (!ok()) return false;
  if (remaining() < static_cast<std::size_t>(n)) return fail(CodecError::kTruncated);
  std::uint64_t v = 0;
  // Little-endian, with the first byte lowest. For n of 4 the top four bytes of v stay zero.
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
  pos_ += n;
  out = v;
  return true;
}

bool Reader::count(std::size_t& out, std::size_t min_item_bytes) {
  const std::size_t start = pos_;
  std::uint64_t n = 0;
  if (!varint(n)) return false;
  // Division instead of multiplication: no overflow for any n.
  if (n > remaining() / min_item_bytes) return fail_at(CodecError::kLengthOutOfRange, start);
  // The cast cannot lose bits, since n is at most remaining(). For example, with 10 bytes left and
  // 2 bytes per item, a count of 6 fails because 6 > 5.
  out = static_cast<std::size_t>(n);
  return true;
}

bool Reader::text(std::string& out) {
  const std::size_t start = pos_;
  std::size_t n = 0;
  if (!count(n, 1)) return false;
  // The length was checked against the bytes left, so the view stays inside the input. UTF-8 is
  // validated before anything is copied or pos_ advances.
  const std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  // Invalid text is reported at the start of its length prefix, not at the bad byte inside it.
  if (!is_valid_utf8(s)) return fail_at(CodecError::kInvalidUtf8, start);
  out.assign(s);
  pos_ += n;
  return true;
}

bool Reader::value(Value& out) {
  return value_at(out, 0);
}

bool Reader::value_at(Value& out, std::size_t depth) {
  const std::size_t start = pos_;
  std::uint8_t tag = 0;
  if (!byte(tag)) return false;
  switch (tag) {
    case kTagNull:
      out = Value();
      return true;
    case kTagFalse:
    case kTagTrue:
      // Booleans have no payload; the tag alone gives the value.
      out = Value(tag == kTagTrue);
      return true;
    case kTagInt32: {
      std::uint64_t bits = 0;
      if (!fixed(bits, 4)) return false;
      // Going through uint32 makes the top bit the sign, so 0xFFFFFFFF gives -1.
      out = Value::int32(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
      return true;
    }
    case kTagInt64: {
      std::uint64_t bits = 0;
      if (!fixed(bits, 8)) return false;
      out = Value::int64(static_cast<std::int64_t>(bits));
      return true;
    }
    case kTagDouble: {
      std::uint64_t bits = 0;
      if (!fixed(bits, 8)) return false;
      // bit_cast keeps NaN payloads and the sign of zero, matching Value's bitwise equality of
      // doubles.
      out = Value(std::bit_cast<double>(bits));
      return true;
    }
    case kTagString: {
      std::string s;
      if (!text(s)) return false;
      out = Value(std::move(s));
      return true;
    }
    case kTagBytes: {
      std::size_t n = 0;
      if (!count(n, 1)) return false;
      // count has already checked n against remaining(), so this range stays inside the span.
      Bytes b(in_.begin() + pos_, in_.begin() + pos_ + n);
      pos_ += n;
      out = Value(std::move(b));
      return true;
    }
    case kTagList: {
      // Checked before the count is read. The top level is depth 0, so kMaxDepth nested containers
      // are accepted and one more fails at its tag.
      if (depth + 1 > kMaxDepth) return fail_at(CodecError::kTooDeep, start);
      std::size_t n = 0;
      // Every element takes at least its tag byte.
      if (!count(n, 1)) return false;
      List list;
      // The reserve is bounded by the input size, because count allowed at most one element per
      // remaining byte.
      list.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        list.emplace_back();
        if (!value_at(list.back(), depth + 1)) return false;
      }
      out = Value(std::move(list));
      return true;
    }
    case kTagMap: {
      if (depth + 1 > kMaxDepth) return fail_at(CodecError::kTooDeep, start);
      std::size_t n = 0;
      // Every entry takes at least a key length byte and a value tag.
      if (!count(n, 2)) return false;
      Map map;
      map.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        std::string key;
        if (!text(key)) return false;
        // Appended without a key check, so duplicates can enter here. They are caught once after
        // the loop instead of by a linear find for every key.
        Value& v = map.append_unique(std::move(key), Value());
        if (!value_at(v, depth + 1)) return false;
      }
      // The failure points at the map's tag, since the repeated keys could be anywhere inside it.
      if (has_duplicate_keys(map)) return fail_at(CodecError::kDuplicateKey, start);
      out = Value(std::move(map));
      return true;
    }
    default:
      // Any other tag byte fails at its own offset.
      return fail_at(CodecError::kUnknownTag, start);
  }
}

bool Reader::finish() {
  if (!ok()) return false;
  // Leftover input is reported at the first unread byte.
  if (remaining() != 0) return fail(CodecError::kTrailingBytes);
  return true;
}

}  // namespace velmora::codec::wire
