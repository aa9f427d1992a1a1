/*
 * Wraps the engine's C messenger. Each channel's handler is owned in a map and registered with the
 * engine as a raw pointer, and every incoming message arrives at onMessage. onMessage calls a copy
 * of that handler together with a BinaryReply. A BinaryReply holds one response handle and gives
 * it up exactly once: through send or, failing that, as an empty response when it is destroyed or
 * overwritten.
 */
#include "binary_messenger.h"

#include <utility>

namespace velmora::host::channel {

BinaryReply::~BinaryReply() {
  if (handle_ != nullptr) VelmoraMessengerSendResponse(handle_, nullptr, 0);
}

BinaryReply::BinaryReply(BinaryReply&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

BinaryReply& BinaryReply::operator=(BinaryReply&& other) noexcept {
  if (this != &other) {
    // The handle being overwritten is first answered empty, as the destructor would answer it.
    if (handle_ != nullptr) VelmoraMessengerSendResponse(handle_, nullptr, 0);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

bool BinaryReply::send(std::span<const uint8_t> data) {
  if (handle_ == nullptr) return false;
  // The handle is cleared before sending, so a later send returns false even when this one fails.
  VelmoraResponseHandle* handle = std::exchange(handle_, nullptr);
  return VelmoraMessengerSendResponse(handle, data.data(), data.size()) == VELMORA_ENGINE_OK;
}

BinaryMessenger::~BinaryMessenger() {
  for (const auto& [channel, handler] : handlers_) {
    VelmoraMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
  }
}

bool BinaryMessenger::setHandler(const std::string& channel, Handler handler) {
  if (messenger_ == nullptr) return false;
  if (!handler) {
    handlers_.erase(channel);
    return VelmoraMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr) ==
           VELMORA_ENGINE_OK;
  }
  auto owned = std::make_unique<Handler>(std::move(handler));
  Handler* raw = owned.get();
  // The map changes only after the engine accepts the new pointer, so a refused registration
  // leaves any previous entry in place.
  if (VelmoraMessengerSetCallback(messenger_, channel.c_str(), &BinaryMessenger::onMessage, raw) !=
      VELMORA_ENGINE_OK) {
    return false;
  }
  // Replacing the entry frees the previous handler; a run of it already in progress is unaffected
  // because onMessage calls a copy.
  handlers_[channel] = std::move(owned);
  return true;
}

bool BinaryMessenger::send(const std::string& channel, std::span<const uint8_t> message) const {
  if (messenger_ == nullptr) return false;
  return VelmoraMessengerSend(messenger_, channel.c_str(), message.data(), message.size()) ==
         VELMORA_ENGINE_OK;
}

void BinaryMessenger::onMessage(VelmoraMessengerRef, const char*, const uint8_t* data, size_t size,
                                VelmoraResponseHandle* response, void* user) {
  // A copy: the handler may replace itself (or the messenger may be deleted) while it runs.
  Handler handler = *static_cast<Handler*>(user);
  handler(std::span<const uint8_t>(data, size), BinaryReply(response));
}

}  // namespace velmora::host::channel
