/*
 * Builds and parses the envelopes that carry a method call, its reply or a stream event; each
 * envelope is one kind byte followed by its fields in wire form. Encoders go through build, which
 * runs a writer on a fresh buffer. Decoders go through parse, which reads the kind byte, hands the
 * reader to a lambda that checks the kind and fills the result, and then requires the whole input
 * to be consumed. Error replies and error events share one layout, written by write_error and read
 * back by read_error.
 */
#include "velmora/codec/envelope.hpp"

#include <new>
#include <type_traits>

#include "wire_reader.hpp"
#include "wire_tags.hpp"
#include "wire_writer.hpp"

namespace velmora::codec {
namespace {

// Runs `write` on a fresh buffer, turning a writer failure or an allocation failure into the
// Result's failure.
template <typename F>
Result<Bytes> build(F&& write) noexcept {
  try {
    Bytes out;
    wire::Writer w(out);
    write(w);
    // The writer's first recorded failure becomes the Result's failure, and the partly written
    // local buffer is discarded.
    if (!w.ok()) return *w.failure();
    return out;
  } catch (const std::bad_alloc&) {
    return CodecFailure{CodecError::kOutOfMemory, 0};
  }
}

// Same for decoding: `read` gets the reader after the kind byte and fills the result.
template <typename T, typename F>
Result<T> parse(std::span<const std::uint8_t> bytes, F&& read) noexcept {
  try {
    wire::Reader r(bytes);
    std::uint8_t kind = 0;
    // An empty input fails here with kTruncated at offset 0.
    if (!r.byte(kind)) return r.failure();
    std::optional<T> out;
    // If a read returned false without recording anything, r.failure() falls back to kBadField at
    // the current offset.
    if (!read(r, kind, out)) return r.failure();
    if (!r.finish()) return r.failure();
    // Each lambda sets out before it returns true, so out holds a value whenever this line is
    // reached.
    return std::move(*out);
  } catch (const std::bad_alloc&) {
    return CodecFailure{CodecError::kOutOfMemory, 0};
  }
}

// Kind byte, then the code as untagged text, then the message as a string tag plus text or a lone
// null tag, then details as a tagged value.
void write_error(wire::Writer& w, EnvelopeKind kind, std::string_view code,
                 const std::optional<std::string_view>& message, const Value& details) {
  w.byte(static_cast<std::uint8_t>(kind));
  w.text(code);
  // The message carries its own tag, so the reader can tell an absent message from an empty one.
  if (message) {
    w.byte(wire::kTagString);
    w.text(*message);
  } else {
    w.byte(wire::kTagNull);
  }
  w.value(details);
}

// Gives the encode_error_* functions a view of the stored message; the view borrows from s, which
// must outlive the encoding call.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
  if (s) return std::string_view(*s);
  return std::nullopt;
}

bool read_error(wire::Reader& r, Error& out) {
  if (!r.text(out.code)) return false;
  // Offset of the message tag, kept so that a bad tag is reported where it starts rather than
  // after it.
  const std::size_t at = r.offset();
  std::uint8_t tag = 0;
  if (!r.byte(tag)) return false;
  if (tag == wire::kTagString) {
    std::string message;
    if (!r.text(message)) return false;
    out.message = std::move(message);
  } else if (tag == wire::kTagNull) {
    out.message.reset();
  } else {
    // The message is text or nothing; report the offset of its tag.
    return r.fail_at(CodecError::kBadField, at);
  }
  // Details may be any value, including null. Reading them last leaves the reader at the end of
  // the envelope, where finish checks for leftovers.
  return r.value(out.details);
}

bool read_success(wire::Reader& r, Success& out) {
  return r.value(out.value);
}

}  // namespace

// Method call layout: kind byte, method name as untagged text, then the argument as a tagged
// value.
Result<Bytes> encode_method_call(const MethodCall& call) noexcept {
  return build([&](wire::Writer& w) {
    w.byte(static_cast<std::uint8_t>(EnvelopeKind::kMethodCall));
    w.text(call.method);
    w.value(call.argument);
  });
}

Result<Bytes> encode_reply(const Reply& reply) noexcept {
  if (const Error* e = std::get_if<Error>(&reply)) {
    return encode_error_reply(e->code, view(e->message), e->details);
  }
  // A reply that is not an Error is encoded from its Success alternative.
  return encode_success_reply(std::get<Success>(reply).value);
}

Result<Bytes> encode_event(const Event& event) noexcept {
  if (const Error* e = std::get_if<Error>(&event)) {
    return encode_error_event(e->code, view(e->message), e->details);
  }
  if (const Success* s = std::get_if<Success>(&event)) return encode_success_event(s->value);
  // An event that is neither Error nor Success is encoded as end of stream, which has no fields
  // beyond its kind byte.
  return encode_end_of_stream();
}

Result<Bytes> encode_success_reply(const Value& value) noexcept {
  return build([&](wire::Writer& w) {
    w.byte(static_cast<std::uint8_t>(EnvelopeKind::kSuccessReply));
    w.value(value);
  });
}

Result<Bytes> encode_error_reply(std::string_view code, std::optional<std::string_view> message,
                                 const Value& details) noexcept {
  return build(
      [&](wire::Writer& w) { write_error(w, EnvelopeKind::kErrorReply, code, message, details); });
}

Result<Bytes> encode_success_event(const Value& value) noexcept {
  return build([&](wire::Writer& w) {
    w.byte(static_cast<std::uint8_t>(EnvelopeKind::kSuccessEvent));
    w.value(value);
  });
}

Result<Bytes> encode_error_event(std::string_view code, std::optional<std::string_view> message,
                                 const Value& details) noexcept {
  return build(
      [&](wire::Writer& w) { write_error(w, EnvelopeKind::kErrorEvent, code, message, details); });
}

// The shortest envelope: one kind byte and nothing after it.
Result<Bytes> encode_end_of_stream() noexcept {
  return build(
      [&](wire::Writer& w) { w.byte(static_cast<std::uint8_t>(EnvelopeKind::kEndOfStream)); });
}

Result<MethodCall> decode_method_call(std::span<const std::uint8_t> bytes) noexcept {
  return parse<MethodCall>(bytes,
                           [](wire::Reader& r, std::uint8_t kind, std::optional<MethodCall>& out) {
                             if (kind != static_cast<std::uint8_t>(EnvelopeKind::kMethodCall)) {
                               // A wrong kind byte is reported at offset 0, where that byte sits.
                               return r.fail_at(CodecError::kUnknownTag, 0);
                             }
                             MethodCall call;
                             // Evaluation stops at the first failed read, which the reader has
                             // already recorded.
                             if (!r.text(call.method) || !r.value(call.argument)) return false;
                             out = std::move(call);
                             return true;
                           });
}

Result<Reply> decode_reply(std::span<const std::uint8_t> bytes) noexcept {
  return parse<Reply>(bytes, [](wire::Reader& r, std::uint8_t kind, std::optional<Reply>& out) {
    if (kind == static_cast<std::uint8_t>(EnvelopeKind::kSuccessReply)) {
      Success s;
      if (!read_success(r, s)) return false;
      out = std::move(s);
      return true;
    }
    if (kind == static_cast<std::uint8_t>(EnvelopeKind::kErrorReply)) {
      Error e;
      if (!read_error(r, e)) return false;
      out = std::move(e);
      return true;
    }
    // Event kinds and any other byte are refused here, so a reply decoder never accepts an event
    // envelope.
    return r.fail_at(CodecError::kUnknownTag, 0);
  });
}

Result<Event> decode_event(std::span<const std::uint8_t> bytes) noexcept {
  return parse<Event>(bytes, [](wire::Reader& r, std::uint8_t kind, std::optional<Event>& out) {
    if (kind == static_cast<std::uint8_t>(EnvelopeKind::kSuccessEvent)) {
      Success s;
      if (!read_success(r, s)) return false;
      out = std::move(s);
      return true;
    }
    if (kind == static_cast<std::uint8_t>(EnvelopeKind::kErrorEvent)) {
      Error e;
      if (!read_error(r, e)) return false;
      out = std::move(e);
      return true;
    }
    // End of stream carries no fields. parse still calls finish, so any byte after the kind fails
    // with kTrailingBytes.
    if (kind == static_cast<std::uint8_t>(EnvelopeKind::kEndOfStream)) {
      out = EndOfStream{};
      return true;
    }
    return r.fail_at(CodecError::kUnknownTag, 0);
  });
}

// Looks only at the first byte without decoding the rest, so a receiver can choose which decoder
// to call. Returns nullopt for empty input or for a byte outside the kind range.
std::optional<EnvelopeKind> peek_envelope_kind(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.empty()) return std::nullopt;
  const std::uint8_t b = bytes[0];
  // Accepts every byte from kMethodCall through kEndOfStream inclusive, so the cast names a real
  // kind only while those enumerators stay contiguous.
  if (b < static_cast<std::uint8_t>(EnvelopeKind::kMethodCall) ||
      b > static_cast<std::uint8_t>(EnvelopeKind::kEndOfStream)) {
    return std::nullopt;
  }
  return static_cast<EnvelopeKind>(b);
}

}  // namespace velmora::codec
