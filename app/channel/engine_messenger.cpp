#include "channel/engine_messenger.h"

#include <utility>

namespace velmora::app {
namespace {

// The right to answer one host message; answers empty when dropped unanswered.
class Response {
 public:
  Response(const VelmoraAppContext* context, VelmoraAppResponse* handle)
      : context_(context), handle_(handle) {}
  ~Response() { answer({}); }
  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;

  void answer(const BinaryMessenger::Bytes& bytes) {
    if (!handle_) return;
    VelmoraAppResponse* handle = std::exchange(handle_, nullptr);
    context_->send_response(handle, bytes.empty() ? nullptr : bytes.data(), bytes.size());
  }

 private:
  const VelmoraAppContext* context_;
  VelmoraAppResponse* handle_;
};

}  // namespace

EngineMessenger::~EngineMessenger() {
  for (const auto& [channel, receiver] : receivers_) {
    context_->set_message_handler(context_->instance, channel.c_str(), nullptr, nullptr);
  }
}

void EngineMessenger::send(std::string_view channel, Bytes message, ReplyHandler onReply) {
  const std::string name(channel);
  if (!onReply) {
    context_->send_message(context_->instance, name.c_str(), message.data(), message.size(),
                           nullptr, nullptr);
    return;
  }
  replies_.push_back({this, std::move(onReply), {}});
  auto slot = std::prev(replies_.end());
  slot->self = slot;
  const int rc = context_->send_message(context_->instance, name.c_str(), message.data(),
                                        message.size(), &EngineMessenger::onReply, &*slot);
  if (rc != VELMORA_APP_OK) {
    ReplyHandler handler = std::move(slot->handler);
    replies_.erase(slot);
    handler({});  // the caller's own frame: its exceptions are its own
  }
}

void EngineMessenger::onReply(const uint8_t* reply, size_t size, void* user) {
  auto* slot = static_cast<ReplySlot*>(user);
  ReplyHandler handler = std::move(slot->handler);
  slot->owner->replies_.erase(slot->self);
  // Nothing may unwind into the engine; a failing continuation only loses its own work.
  try {
    handler(reply && size ? Bytes(reply, reply + size) : Bytes());
  } catch (...) {
  }
}

void EngineMessenger::setMessageHandler(std::string_view channel, MessageHandler handler) {
  const std::string name(channel);
  if (!handler) {
    context_->set_message_handler(context_->instance, name.c_str(), nullptr, nullptr);
    receivers_.erase(name);
    return;
  }
  auto receiver = std::make_unique<Receiver>(Receiver{this, std::move(handler)});
  // The engine stops calling the old receiver once the new one is set, so it is freed after.
  if (context_->set_message_handler(context_->instance, name.c_str(), &EngineMessenger::onMessage,
                                    receiver.get()) == VELMORA_APP_OK) {
    receivers_[name] = std::move(receiver);
  }
}

void EngineMessenger::onMessage(const char*, const uint8_t* message, size_t size,
                                VelmoraAppResponse* response, void* user) {
  auto* receiver = static_cast<Receiver*>(user);
  ReplyHandler reply;
  if (response) {
    auto answer = std::make_shared<Response>(receiver->owner->context_, response);
    reply = [answer](Bytes bytes) { answer->answer(bytes); };
  }
  // A copy: the handler may replace or remove its own receiver.
  MessageHandler handler = receiver->handler;
  try {
    handler(message && size ? Bytes(message, message + size) : Bytes(), std::move(reply));
  } catch (...) {
    // The reply, when still unanswered, goes out empty as its last copy is released.
  }
}

}  // namespace velmora::app
