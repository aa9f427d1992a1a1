/*
 * Each answer checks answered() first, so a repeat returns false without encoding anything. It
 * then encodes through the codec envelope and sends through the held BinaryReply, which marks
 * itself answered.
 */
#include "method_result.h"

#include "velmora/codec/envelope.hpp"

namespace velmora::host::channel {

bool MethodResult::success(const codec::Value& value) {
  if (reply_.answered()) return false;
  auto bytes = codec::encode_success_reply(value);
  if (!bytes) {
    // A value the codec refuses (too deep, not UTF-8) still ends the call, as an error.
    auto fallback = codec::encode_error_reply("UNAVAILABLE", "unencodable reply");
    reply_.send(fallback ? std::span<const uint8_t>(*fallback) : std::span<const uint8_t>());
    return false;
  }
  return reply_.send(*bytes);
}

bool MethodResult::error(std::string_view code, std::optional<std::string_view> message,
                         const codec::Value& details) {
  if (reply_.answered()) return false;
  auto bytes = codec::encode_error_reply(code, message, details);
  // When the error itself cannot be encoded, the empty reply still ends the call, which the caller
  // reads as "not implemented".
  if (!bytes) return reply_.send({});
  return reply_.send(*bytes);
}

bool MethodResult::notImplemented() {
  if (reply_.answered()) return false;
  return reply_.send({});
}

}  // namespace velmora::host::channel
