/*
 * Installs a messenger handler under the channel's name. It decodes each message as a method call
 * and hands it, with a heap-owned MethodResult, to the user handler; an empty handler, like the
 * destructor, unregisters the channel.
 */
#include "method_channel.h"

#include <utility>

namespace velmora::host::channel {

MethodChannel::~MethodChannel() {
  messenger_.setHandler(name_, nullptr);
}

void MethodChannel::setMethodCallHandler(Handler handler) {
  if (!handler) {
    messenger_.setHandler(name_, nullptr);
    return;
  }
  messenger_.setHandler(
      name_, [handler = std::move(handler)](std::span<const uint8_t> message, BinaryReply reply) {
        auto result = std::make_unique<MethodResult>(std::move(reply));
        auto call = codec::decode_method_call(message);
        if (!call) {
          result->notImplemented();
          return;
        }
        handler(*call, std::move(result));
      });
}

}  // namespace velmora::host::channel
