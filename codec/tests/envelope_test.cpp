/*
 * Tests the envelope encoders and decoders for method calls, replies and events. Each kind must
 * round-trip and encode to the exact documented bytes. Each must also be refused by the decoders
 * of other kinds. Malformed or invalid input must give the expected error at the expected byte
 * offset.
 */
#include "velmora/codec/envelope.hpp"

#include "velmora/codec/debug_string.hpp"

#include <gtest/gtest.h>

namespace velmora::codec {
namespace {

TEST(Envelope, MethodCallRoundTrip) {
  // The last call has an empty method name, which must still round-trip.
  const MethodCall calls[] = {
      {"isWindowZoomed", Value()},
      {"zoomWindow", Value(true)},
      {"pasteCard", Map{{"id", "42"}, {"plainText", false}, {"apply", true}, {"send", false}}},
      {"notifyDataChanged", Map{{"id", "7"}, {"type", 1}, {"action", -1}}},
      {"", Value()},
  };
  for (const MethodCall& call : calls) {
    Result<Bytes> bytes = encode_method_call(call);
    ASSERT_TRUE(bytes.ok());
    // The kind is read from the first byte alone, without a full decode.
    EXPECT_EQ(peek_envelope_kind(*bytes), EnvelopeKind::kMethodCall);
    Result<MethodCall> back = decode_method_call(*bytes);
    ASSERT_TRUE(back.ok()) << call.method << ": " << error_name(back.failure().error);
    EXPECT_EQ(*back, call);
  }
  // The documented layout: kind, name length, name, argument.
  EXPECT_EQ(*encode_method_call({"hide", Value(true)}),
            (Bytes{0x01, 0x04, 'h', 'i', 'd', 'e', 0x02}));
}

TEST(Envelope, RepliesRoundTrip) {
  // Covers a null value, a non-empty, an empty and an absent message, and details that are a list
  // rather than null.
  const Reply replies[] = {
      Success{Value()},
      Success{Value("C:\\data\\cards")},
      Success{Map{{"auto_start", "true"}}},
      Error{"UNAVAILABLE", "arguments error.", Value()},
      Error{"no card id", "", Value()},
      Error{"Missing required type parameter", "expect enable", Value()},
      Error{"E", std::nullopt, List{1, "detail"}},
  };
  for (const Reply& reply : replies) {
    Result<Bytes> bytes = encode_reply(reply);
    ASSERT_TRUE(bytes.ok());
    Result<Reply> back = decode_reply(*bytes);
    ASSERT_TRUE(back.ok()) << error_name(back.failure().error);
    EXPECT_EQ(*back, reply);
  }
  // An empty message and an absent one stay apart on the wire.
  EXPECT_EQ(*encode_error_reply("c", std::nullopt), (Bytes{0x03, 0x01, 'c', 0x00, 0x00}));
  // Layout: kind 0x03, code length 1, 'c', then the message as a null tag or as a string tag with
  // length 0, then null details.
  EXPECT_EQ(*encode_error_reply("c", ""), (Bytes{0x03, 0x01, 'c', 0x06, 0x00, 0x00}));
  // A success reply is kind 0x02 followed by the tagged value, here false as 0x01.
  EXPECT_EQ(*encode_success_reply(Value(false)), (Bytes{0x02, 0x01}));
}

TEST(Envelope, EventsRoundTrip) {
  const Event events[] = {
      Success{Value("afterShow")},
      Success{Value("1698765432101:card")},
      Success{Value("")},
      Error{"SYNC", "failed", Map{{"code", 3}}},
      EndOfStream{},
  };
  for (const Event& event : events) {
    Result<Bytes> bytes = encode_event(event);
    ASSERT_TRUE(bytes.ok());
    Result<Event> back = decode_event(*bytes);
    ASSERT_TRUE(back.ok()) << error_name(back.failure().error);
    EXPECT_EQ(*back, event);
  }
  // End of stream is the kind byte 0x06 with no payload.
  EXPECT_EQ(*encode_end_of_stream(), Bytes{0x06});
  // Success event: kind 0x04, then the string tag, length 1 and 'x'.
  EXPECT_EQ(*encode_success_event("x"), (Bytes{0x04, 0x06, 0x01, 'x'}));
  EXPECT_EQ(peek_envelope_kind(*encode_error_event("c", "m")), EnvelopeKind::kErrorEvent);
}

TEST(Envelope, EachDecoderAcceptsOnlyItsKinds) {
  const Bytes call = *encode_method_call({"m", Value()});
  const Bytes reply = *encode_success_reply(Value(1));
  const Bytes event = *encode_success_event(Value(1));
  // A decoder reports the leading kind byte of another envelope as an unknown tag.
  EXPECT_EQ(decode_reply(call).failure().error, CodecError::kUnknownTag);
  EXPECT_EQ(decode_reply(event).failure().error, CodecError::kUnknownTag);
  EXPECT_EQ(decode_event(reply).failure().error, CodecError::kUnknownTag);
  EXPECT_EQ(decode_method_call(reply).failure().error, CodecError::kUnknownTag);
  // Neither empty input nor the byte 0x07 names an envelope kind.
  EXPECT_FALSE(peek_envelope_kind(Bytes{}).has_value());
  EXPECT_FALSE(peek_envelope_kind(Bytes{0x07}).has_value());
}

// One malformed input, with the error and the byte offset the decoder must report.
struct BadEnvelope {
  const char* name;
  Bytes bytes;
  CodecError error;
  std::size_t offset;
};

TEST(Envelope, MalformedEnvelopesAreCleanErrors) {
  // Offsets point at the part that fails: 1 is the code's length varint, 3 the message tag and 4
  // the details tag.
  const BadEnvelope replies[] = {
      {"empty", {}, CodecError::kTruncated, 0},
      {"kind zero", {0x00, 0x00}, CodecError::kUnknownTag, 0},
      {"success without value", {0x02}, CodecError::kTruncated, 1},
      {"success with trailing byte", {0x02, 0x00, 0x00}, CodecError::kTrailingBytes, 2},
      {"error without code", {0x03}, CodecError::kTruncated, 1},
      {"error code past the end", {0x03, 0x09, 'c'}, CodecError::kLengthOutOfRange, 1},
      {"error code not UTF-8", {0x03, 0x01, 0xFF, 0x00, 0x00}, CodecError::kInvalidUtf8, 1},
      {"error message of a wrong kind",
       {0x03, 0x01, 'c', 0x03, 1, 0, 0, 0, 0x00},
       CodecError::kBadField,
       3},
      {"error without details", {0x03, 0x01, 'c', 0x00}, CodecError::kTruncated, 4},
      {"error details unknown tag", {0x03, 0x01, 'c', 0x00, 0x33}, CodecError::kUnknownTag, 4},
  };
  for (const BadEnvelope& c : replies) {
    Result<Reply> r = decode_reply(c.bytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure().error, c.error) << c.name << ": " << error_name(r.failure().error);
    EXPECT_EQ(r.failure().offset, c.offset) << c.name;
  }
  // For calls, a bare name fails at offset 3, where the argument should start, and a byte after
  // the argument is reported at 4.
  const BadEnvelope calls[] = {
      {"name only", {0x01, 0x01, 'm'}, CodecError::kTruncated, 3},
      {"name past the end", {0x01, 0x05, 'm', 0x00}, CodecError::kLengthOutOfRange, 1},
      {"argument trailing", {0x01, 0x01, 'm', 0x00, 0x00}, CodecError::kTrailingBytes, 4},
  };
  for (const BadEnvelope& c : calls) {
    Result<MethodCall> r = decode_method_call(c.bytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure().error, c.error) << c.name << ": " << error_name(r.failure().error);
    EXPECT_EQ(r.failure().offset, c.offset) << c.name;
  }
  // The end-of-stream event takes no payload, so any further byte is trailing.
  EXPECT_EQ(decode_event(Bytes{0x06, 0x00}).failure().error, CodecError::kTrailingBytes);
}

TEST(Envelope, EncodersRefuseInvalidText) {
  // Invalid text in the method name, the error message or the event's value fails with
  // kInvalidUtf8 on each path.
  EXPECT_EQ(encode_method_call({std::string("\xC0\x80"), Value()}).failure().error,
            CodecError::kInvalidUtf8);
  EXPECT_EQ(encode_error_reply("ok", std::string_view("\xFF")).failure().error,
            CodecError::kInvalidUtf8);
  EXPECT_EQ(encode_success_event(Value(std::string("\xED\xA0\x80"))).failure().error,
            CodecError::kInvalidUtf8);
}

}  // namespace
}  // namespace velmora::codec
