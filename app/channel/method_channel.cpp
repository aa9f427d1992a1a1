/*
 * Sends one encoded method call and turns its reply into the outcome of a Pending. A call that
 * cannot be encoded fails at once without sending anything. Otherwise the reply callback owns the
 * Completer, and every reply is decoded into either the host's value or a ChannelError.
 */
#include "channel/method_channel.h"

#include "velmora/codec/envelope.hpp"

namespace velmora::app {

Pending<codec::Value> MethodChannel::invokeMethod(std::string_view method,
                                                  codec::Value argument) const {
  auto message = codec::encode_method_call({std::string(method), std::move(argument)});
  if (!message) {
    return Pending<codec::Value>::failed(
        {"INVALID_ARGUMENT",
         std::string("cannot encode the call: ") + codec::error_name(message.failure().error)});
  }
  Completer<codec::Value> completer;
  messenger_->send(
      name_, std::move(message).value(),
      [completer, method = std::string(method),
       channel = name_](BinaryMessenger::Bytes reply) mutable {
        // The messenger answers empty when nothing handles the channel, and EngineMessenger also
        // does so when the engine refuses the send.
        if (reply.empty()) {
          completer.fail({"MISSING_HANDLER", "no handler for " + method + " on " + channel});
          return;
        }
        auto decoded = codec::decode_reply(reply);
        if (!decoded) {
          completer.fail({"INVALID_REPLY", codec::error_name(decoded.failure().error)});
          return;
        }
        if (auto* ok = std::get_if<codec::Success>(&*decoded)) {
          completer.complete(std::move(ok->value));
        } else {
          auto& err = std::get<codec::Error>(*decoded);
          completer.fail({std::move(err.code), std::move(err.message)});
        }
      });
  return completer.pending();
}

}  // namespace velmora::app
