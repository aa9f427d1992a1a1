/*
 * Checks that encode and decode invert each other across every kind, edge numbers, NaN payloads,
 * ordered nested containers, large and non-ASCII text and the nesting limit. Also checks that the
 * encoder refuses what the decoder would refuse and writes exactly the documented bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "velmora/codec/codec.hpp"
#include "velmora/codec/debug_string.hpp"

namespace velmora::codec {
namespace {

// Encodes, decodes and re-encodes. On failure it returns a placeholder string, so the caller's
// equality check fails too instead of reading an empty Result.
Value round_trip(const Value& v) {
  Result<Bytes> bytes = encode(v);
  EXPECT_TRUE(bytes.ok()) << error_name(bytes.failure().error);
  if (!bytes) return Value("encode failed");
  Result<Value> back = decode(*bytes);
  EXPECT_TRUE(back.ok()) << error_name(back.failure().error) << " at " << back.failure().offset;
  if (!back) return Value("decode failed");
  // Canonical: the decoded value encodes to the same bytes.
  EXPECT_EQ(*encode(*back), *bytes);
  // The decoded value is moved out of the Result.
  return std::move(back).value();
}

TEST(RoundTrip, EveryKind) {
  const Value values[] = {
      Value(),
      Value(false),
      Value(true),
      Value(0),
      Value(-1),
      Value(std::numeric_limits<std::int32_t>::min()),
      Value(std::numeric_limits<std::int32_t>::max()),
      Value::int64(0),
      Value::int64(std::numeric_limits<std::int64_t>::min()),
      Value::int64(std::numeric_limits<std::int64_t>::max()),
      Value(0.0),
      Value(-0.0),
      Value(3.141592653589793),
      Value(std::numeric_limits<double>::denorm_min()),
      Value(std::numeric_limits<double>::infinity()),
      Value(-std::numeric_limits<double>::infinity()),
      Value(""),
      Value("org.qorbix.velmora/window"),
      Value(Bytes{}),
      Value(Bytes{0x00, 0xFF, 0x80, 0x7F}),
      Value(List{}),
      Value(Map{}),
  };
  for (const Value& v : values) {
    EXPECT_EQ(round_trip(v), v) << kind_name(v.kind());
  }
}

TEST(RoundTrip, NanKeepsItsBits) {
  const double quiet = std::numeric_limits<double>::quiet_NaN();
  std::uint64_t payload_bits = 0x7FF4000000000123ull;  // a NaN with a payload
  double payload;
  std::memcpy(&payload, &payload_bits, sizeof payload);
  // Quiet, negated and payload-carrying NaNs must come back equal under Value's bitwise equality.
  for (double d : {quiet, -quiet, payload}) {
    Value back = round_trip(Value(d));
    ASSERT_TRUE(back.is_double());
    EXPECT_TRUE(std::isnan(*back.get_double()));
    EXPECT_EQ(back, Value(d));
  }
}

TEST(RoundTrip, NestedListsAndMapsKeepOrder) {
  const Value v = Map{
      {"cardId", "1698765432101"},
      {"anchorX", 12.5},
      {"anchorY", -3.0},
      {"pixelRatio", 1.25},
      {"openable", true},
      {"editable", false},
      {"ids", List{"a", "b", List{}, Map{}}},
      {"nested", Map{{"z", List{1, Value::int64(2), nullptr}}, {"a", Map{{"deep", Bytes{9}}}}}},
  };
  const Value back = round_trip(v);
  EXPECT_EQ(back, v);
  ASSERT_TRUE(back.is_map());
  // Order survives: the first and the eighth keys keep their places.
  EXPECT_EQ(back.get_map()->entries()[0].first, "cardId");
  EXPECT_EQ(back.get_map()->entries()[7].first, "nested");
}

TEST(RoundTrip, LargeAndNonAsciiText) {
  std::string large(70000, 'x');
  // Every 97th byte is varied across the alphabet, so the large string is not uniform.
  for (std::size_t i = 0; i < large.size(); i += 97) large[i] = static_cast<char>('a' + i % 26);
  const std::string cjk = "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF";  // three CJK characters
  // The length-4 constructor keeps the embedded NUL and the following "end".
  const std::string mixed = "caf\xC3\xA9 \xF0\x9F\x93\x8B " + cjk + std::string("\0end", 4);
  for (const std::string& s : {large, cjk, mixed}) {
    EXPECT_EQ(round_trip(Value(s)), Value(s));
  }
  // Non-ASCII map keys too.
  const Value m = Map{{cjk, 1}, {"caf\xC3\xA9", 2}};
  EXPECT_EQ(round_trip(m), m);
  Bytes blob(200000);
  // i * 31 truncated to a byte takes all 256 values in each run of 256 indices, since 31 is odd.
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(i * 31);
  EXPECT_EQ(round_trip(Value(blob)), Value(blob));
}

TEST(RoundTrip, NestingUpToTheLimit) {
  Value v = Value(1);
  for (std::size_t i = 0; i < kMaxDepth; ++i) {
    // Even steps wrap the value in a single-key map and odd steps in a one-element list, giving
    // kMaxDepth containers around the int.
    v = (i % 2) ? Value(List{std::move(v)}) : Value(Map{{"k", std::move(v)}});
  }
  EXPECT_EQ(round_trip(v), v);
  // One level more is refused by the encoder as well as by the decoder.
  Value deeper = List{v};
  Result<Bytes> bytes = encode(deeper);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.failure().error, CodecError::kTooDeep);
}

TEST(Encode, RefusesWhatDecodeWouldRefuse) {
  Result<Bytes> bad_text = encode(Value(List{"ok", std::string("\xC3", 1)}));
  ASSERT_FALSE(bad_text.ok());
  EXPECT_EQ(bad_text.failure().error, CodecError::kInvalidUtf8);

  Result<Bytes> bad_key = encode(Map{{std::string("\xFF"), 1}});
  ASSERT_FALSE(bad_key.ok());
  EXPECT_EQ(bad_key.failure().error, CodecError::kInvalidUtf8);

  // A key renamed through an iterator can duplicate another one.
  Map m{{"a", 1}, {"b", 2}};
  // The iterator lets the key be overwritten, which bypasses the uniqueness kept on insertion.
  m.begin()->first = "b";
  Result<Bytes> dup = encode(m);
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.failure().error, CodecError::kDuplicateKey);

  // encode_to leaves the buffer as it was on failure.
  Bytes out{0xAA};
  // encode_to returns a failure when one occurs and nothing on success.
  EXPECT_TRUE(encode_to(Value(std::string("\xFF")), out).has_value());
  EXPECT_EQ(out, Bytes{0xAA});
  EXPECT_FALSE(encode_to(Value(1), out).has_value());
  // On success the int32 bytes are appended after the existing 0xAA.
  EXPECT_EQ(out, (Bytes{0xAA, 0x03, 0x01, 0x00, 0x00, 0x00}));
}

// The exact bytes, so the format stays what codec/FORMAT.md documents.
TEST(Encode, WireBytesMatchTheDocumentedFormat) {
  struct Case {
    Value value;
    Bytes bytes;
  };
  // Numbers are little-endian: -2 in two's complement, the int64 bytes reversed, 1.0 as its IEEE
  // 754 bits. Map keys carry no tag.
  const Case cases[] = {
      {Value(), {0x00}},
      {Value(false), {0x01}},
      {Value(true), {0x02}},
      {Value(-2), {0x03, 0xFE, 0xFF, 0xFF, 0xFF}},
      {Value::int64(0x0102030405060708), {0x04, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {Value(1.0), {0x05, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {Value("h\xC3\xA9"), {0x06, 0x03, 'h', 0xC3, 0xA9}},
      {Value(Bytes{0xAB}), {0x07, 0x01, 0xAB}},
      {Value(List{nullptr, true}), {0x08, 0x02, 0x00, 0x02}},
      {Value(Map{{"id", 1}}), {0x09, 0x01, 0x02, 'i', 'd', 0x03, 0x01, 0x00, 0x00, 0x00}},
      {Value(std::string(200, 'a')),
       [] {
         Bytes b{0x06, 0xC8, 0x01};  // 200 as LEB128
         b.insert(b.end(), 200, 'a');
         return b;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(*encode(c.value), c.bytes) << kind_name(c.value.kind());
  }
}

}  // namespace
}  // namespace velmora::codec
