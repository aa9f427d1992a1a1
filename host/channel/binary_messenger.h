#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "velmora/codec/value.hpp"
#include "velmora/engine/engine.h"

namespace velmora::host::channel {

// The right to answer one message from the UI program, exactly once. An answer given after the
// engine went away is dropped safely; a reply destroyed without an answer sends the empty reply
// ("no handler"), so the caller never waits forever.
class BinaryReply {
 public:
  explicit BinaryReply(VelmoraResponseHandle* handle = nullptr) : handle_(handle) {}
  ~BinaryReply();
  BinaryReply(BinaryReply&& other) noexcept;
  BinaryReply& operator=(BinaryReply&& other) noexcept;
  BinaryReply(const BinaryReply&) = delete;
  BinaryReply& operator=(const BinaryReply&) = delete;

  // False when this reply was answered before (the second answer is refused) or the engine is
  // gone (the answer is dropped).
  bool send(std::span<const uint8_t> data);
  bool answered() const { return handle_ == nullptr; }

 private:
  VelmoraResponseHandle* handle_;
};

// The host end of one engine's messenger: a handler per channel and plain sends. It must not
// outlive the engine's view controller; destroying it removes its handlers.
class BinaryMessenger {
 public:
  using Handler = std::function<void(std::span<const uint8_t> message, BinaryReply reply)>;

  explicit BinaryMessenger(VelmoraMessengerRef messenger) : messenger_(messenger) {}
  ~BinaryMessenger();
  BinaryMessenger(const BinaryMessenger&) = delete;
  BinaryMessenger& operator=(const BinaryMessenger&) = delete;

  // Sets (or with an empty handler removes) the handler of a channel.
  bool setHandler(const std::string& channel, Handler handler);
  // A message that wants no reply (events).
  bool send(const std::string& channel, std::span<const uint8_t> message) const;

 private:
  static void onMessage(VelmoraMessengerRef, const char* channel, const uint8_t* data, size_t size,
                        VelmoraResponseHandle* response, void* user);

  VelmoraMessengerRef messenger_;
  std::map<std::string, std::unique_ptr<Handler>> handlers_;
};

}  // namespace velmora::host::channel
