/*
 * Encodes each event with the codec's event envelope and sends it as a plain message on the sink's
 * channel; each method returns false, and nothing reaches the UI, when encoding yields no bytes or
 * the send fails.
 */
#include "event_sink.h"

#include "velmora/codec/envelope.hpp"

namespace velmora::host::channel {

bool EventSink::success(const codec::Value& value) {
  auto bytes = codec::encode_success_event(value);
  return bytes && messenger_.send(channel_, *bytes);
}

bool EventSink::error(std::string_view code, std::optional<std::string_view> message,
                      const codec::Value& details) {
  auto bytes = codec::encode_error_event(code, message, details);
  return bytes && messenger_.send(channel_, *bytes);
}

bool EventSink::endOfStream() {
  auto bytes = codec::encode_end_of_stream();
  return bytes && messenger_.send(channel_, *bytes);
}

}  // namespace velmora::host::channel
