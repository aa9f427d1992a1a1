#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace velmora::app {

// The UI side of the engine's messenger: named channels carrying byte messages. The app entry
// adapts the engine's C table to it; tests give it an in-process host.
class BinaryMessenger {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Called exactly once with the answer; an empty answer means nothing handles the channel.
  using ReplyHandler = std::function<void(Bytes reply)>;
  // Receives a message sent to this side; `reply` may be called once (events need no answer).
  using MessageHandler = std::function<void(Bytes message, ReplyHandler reply)>;

  virtual ~BinaryMessenger() = default;

  virtual void send(std::string_view channel, Bytes message, ReplyHandler onReply) = 0;
  // An empty handler stops receiving on the channel.
  virtual void setMessageHandler(std::string_view channel, MessageHandler handler) = 0;
};

}  // namespace velmora::app
