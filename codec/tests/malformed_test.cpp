/*
 * Feeds decode() malformed byte strings and checks that each one is refused with the expected
 * error and offset. Nesting exactly at kMaxDepth must still be accepted. No proper prefix of a
 * valid encoding may decode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/codec/codec.hpp"

namespace velmora::codec {
namespace {

// An input, the error decode must return for it and the byte offset it must report.
struct Malformed {
  const char* name;
  Bytes bytes;
  CodecError error;
  std::size_t offset;
};

// Each level is a list tag with count 1, and the innermost element is a null. The result has
// levels * 2 + 1 bytes, so the tag of level k (from 0) sits at offset 2k.
Bytes nested_lists(std::size_t levels) {
  Bytes b;
  for (std::size_t i = 0; i < levels; ++i) {
    b.push_back(0x08);
    b.push_back(0x01);
  }
  b.push_back(0x00);
  return b;
}

// Ten varint bytes carry 70 bits. An eleventh byte is refused at the tenth varint byte, offset 10,
// because that byte still has its continuation bit set. After nine bytes only one of 64 bits is
// left, so a tenth byte of 0x02 overflows. A final zero byte after a continuation is overlong and
// is reported at the varint's start.
TEST(Decode, MalformedInputIsACleanError) {
  // Most offsets mark where the faulty part begins: the length varint at 1 after the tag, the
  // element at 3 inside a list, the key at 2 inside a map.
  const Malformed cases[] = {
      {"empty input", {}, CodecError::kTruncated, 0},
      {"unknown tag", {0x0A}, CodecError::kUnknownTag, 0},
      {"high tag", {0xFF}, CodecError::kUnknownTag, 0},
      {"unknown tag inside a list", {0x08, 0x02, 0x00, 0x42}, CodecError::kUnknownTag, 3},
      {"int32 cut short", {0x03, 0x01, 0x02}, CodecError::kTruncated, 1},
      {"int64 cut short", {0x04, 1, 2, 3, 4, 5, 6, 7}, CodecError::kTruncated, 1},
      {"double cut short", {0x05, 0, 0, 0}, CodecError::kTruncated, 1},
      {"string without length", {0x06}, CodecError::kTruncated, 1},
      {"string length past the end", {0x06, 0x05, 'a', 'b'}, CodecError::kLengthOutOfRange, 1},
      {"huge string length",
       {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'},
       CodecError::kLengthOutOfRange,
       1},
      {"bytes length past the end", {0x07, 0x02, 0x01}, CodecError::kLengthOutOfRange, 1},
      {"list count past the end", {0x08, 0x03, 0x00, 0x00}, CodecError::kLengthOutOfRange, 1},
      {"list count of 2^63",
       {0x08, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
       CodecError::kLengthOutOfRange,
       1},
      {"list ends inside an element", {0x08, 0x02, 0x03, 0x00}, CodecError::kTruncated, 3},
      {"map count past the end", {0x09, 0x02, 0x01, 'a', 0x00}, CodecError::kLengthOutOfRange, 1},
      {"map value missing", {0x09, 0x01, 0x01, 'a'}, CodecError::kTruncated, 4},
      {"map key past the end", {0x09, 0x01, 0x05, 'a', 0x00}, CodecError::kLengthOutOfRange, 2},
      {"duplicate map key",
       {0x09, 0x02, 0x01, 'a', 0x00, 0x01, 'a', 0x02},
       CodecError::kDuplicateKey,
       0},
      {"varint with 11 bytes",
       {0x06, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00},
       CodecError::kBadVarint,
       10},
      {"varint wider than 64 bits",
       {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02},
       CodecError::kBadVarint,
       10},
      {"overlong varint", {0x06, 0x81, 0x00, 'a'}, CodecError::kBadVarint, 1},
      {"varint cut short", {0x06, 0x81}, CodecError::kTruncated, 2},
      {"invalid UTF-8 string", {0x06, 0x02, 0xC3, 0x28}, CodecError::kInvalidUtf8, 1},
      {"surrogate in string", {0x06, 0x03, 0xED, 0xA0, 0x80}, CodecError::kInvalidUtf8, 1},
      {"invalid UTF-8 map key", {0x09, 0x01, 0x01, 0xFF, 0x00}, CodecError::kInvalidUtf8, 2},
      {"trailing garbage", {0x00, 0x00}, CodecError::kTrailingBytes, 1},
      {"trailing after a list", {0x08, 0x00, 0x01}, CodecError::kTrailingBytes, 2},
      {"257 nested lists", nested_lists(257), CodecError::kTooDeep, 512},
      {"100000 nested lists", nested_lists(100000), CodecError::kTooDeep, 512},
  };
  // 257 levels fail at offset 512, the 257th list's tag. 100000 levels fail at that same offset,
  // so decoding stops at the first level past the limit.
  for (const Malformed& c : cases) {
    Result<Value> r = decode(c.bytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure().error, c.error) << c.name << ": got " << error_name(r.failure().error);
    EXPECT_EQ(r.failure().offset, c.offset) << c.name;
  }
}

TEST(Decode, NestingAtTheLimitIsAccepted) {
  // kMaxDepth levels of lists decode, so the limit is inclusive.
  Result<Value> r = decode(nested_lists(kMaxDepth));
  ASSERT_TRUE(r.ok()) << error_name(r.failure().error);
}

// Every proper prefix of a valid message is refused: none reads past its end (the sanitizers
// check that) and none is mistaken for a complete value.
TEST(Decode, EveryPrefixOfAValidMessageFails) {
  // Mixes every kind, multi-byte UTF-8 and nested containers, so the prefixes end inside each kind
  // of field.
  const Value v = Map{{"ids", List{"a\xC3\xA9", Value::int64(-5), 2.5, Bytes{1, 2, 3}}},
                      {"flag", true},
                      {"none", nullptr},
                      {"n", 42}};
  const Bytes full = *encode(v);
  for (std::size_t n = 0; n < full.size(); ++n) {
    // A heap copy of exactly n bytes, so an over-read is caught by AddressSanitizer.
    std::vector<std::uint8_t> prefix(full.begin(), full.begin() + n);
    EXPECT_FALSE(decode(prefix).ok()) << "prefix of " << n << " bytes";
  }
  // The full message still decodes, so the failures above come from truncation alone.
  EXPECT_TRUE(decode(full).ok());
}

}  // namespace
}  // namespace velmora::codec
