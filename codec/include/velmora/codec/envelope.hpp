#pragma once

// The messages of the method and event channels, each one self-contained byte string:
//   - a method call: the method name and one argument value;
//   - a reply to a call: success with one value, or an error;
//   - an event on a stream: success with one value, an error, or the end of the stream.
// The first byte says which of these a message is (codec/FORMAT.md), so a receiver can refuse a
// reply where it expects an event and the other way round.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "velmora/codec/result.hpp"
#include "velmora/codec/value.hpp"

namespace velmora::codec {

// First byte of every envelope.
enum class EnvelopeKind : std::uint8_t {
  kMethodCall = 0x01,
  kSuccessReply = 0x02,
  kErrorReply = 0x03,
  kSuccessEvent = 0x04,
  kErrorEvent = 0x05,
  kEndOfStream = 0x06,
};

struct MethodCall {
  std::string method;
  Value argument;  // null when the call has none
  friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

struct Success {
  Value value;  // null for "no value"
  friend bool operator==(const Success&, const Success&) = default;
};

struct Error {
  std::string code;
  std::optional<std::string> message;  // absent is sent as null
  Value details;
  friend bool operator==(const Error&, const Error&) = default;
};

// No more events will follow on this stream.
struct EndOfStream {
  friend bool operator==(const EndOfStream&, const EndOfStream&) = default;
};

using Reply = std::variant<Success, Error>;
using Event = std::variant<Success, Error, EndOfStream>;

// Encoders fail only for contents that the decoders would refuse (see encode() in codec.hpp).
Result<Bytes> encode_method_call(const MethodCall& call) noexcept;
Result<Bytes> encode_reply(const Reply& reply) noexcept;
Result<Bytes> encode_event(const Event& event) noexcept;

// Shorthands for the replies and events a handler sends most.
Result<Bytes> encode_success_reply(const Value& value) noexcept;
Result<Bytes> encode_error_reply(std::string_view code, std::optional<std::string_view> message,
                                 const Value& details = Value()) noexcept;
Result<Bytes> encode_success_event(const Value& value) noexcept;
Result<Bytes> encode_error_event(std::string_view code, std::optional<std::string_view> message,
                                 const Value& details = Value()) noexcept;
Result<Bytes> encode_end_of_stream() noexcept;

// Each decoder accepts only its own envelope kinds (a reply decoder refuses an event with
// kUnknownTag) and the message must fill `bytes` exactly.
Result<MethodCall> decode_method_call(std::span<const std::uint8_t> bytes) noexcept;
Result<Reply> decode_reply(std::span<const std::uint8_t> bytes) noexcept;
Result<Event> decode_event(std::span<const std::uint8_t> bytes) noexcept;

// The kind named by the first byte, without checking the rest; empty for an empty input or an
// unknown first byte.
std::optional<EnvelopeKind> peek_envelope_kind(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace velmora::codec
