#include "event_channel.h"

#include "method_result.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::host::channel {

EventChannel::~EventChannel() {
  messenger_.setHandler(name_, nullptr);
}

void EventChannel::setStreamHandler(std::unique_ptr<StreamHandler> handler) {
  handler_ = std::move(handler);
  if (!handler_) {
    messenger_.setHandler(name_, nullptr);
    return;
  }
  // The handler is shared with the message handler, so a listen that replaces the stream
  // handler from inside onListen leaves the running one alive until it returns.
  messenger_.setHandler(name_, [&messenger = messenger_, name = name_, handler = handler_](
                                   std::span<const uint8_t> message, BinaryReply reply) {
    MethodResult result(std::move(reply));
    auto call = codec::decode_method_call(message);
    if (!call || (call->method != "listen" && call->method != "cancel")) {
      result.notImplemented();
      return;
    }
    std::optional<StreamError> failure =
        call->method == "listen"
            ? handler->onListen(call->argument, std::make_unique<EventSink>(messenger, name))
            : handler->onCancel(call->argument);
    if (failure) {
      result.error(failure->code, failure->message, failure->details);
    } else {
      result.success();
    }
  });
}

}  // namespace velmora::host::channel
