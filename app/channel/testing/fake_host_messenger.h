#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "channel/binary_messenger.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::app::testing {

// An in-process stand-in for the host side of one window's channels. It decodes every call with
// the codec and answers as the host's window dispatch does: the settings sections, the argument
// checks and their error replies, the setter events, the event-channel sinks (a listen attaches
// the sink, a cancel leaves it in place) and "UNAVAILABLE" for unknown methods. Answers and
// events are queued and delivered by pump(), so callers see them arrive later, as on the engine.
class FakeHostMessenger : public BinaryMessenger {
 public:
  struct Call {
    std::string channel;
    std::string method;
    codec::Value argument;
  };

  void send(std::string_view channel, Bytes message, ReplyHandler onReply) override;
  void setMessageHandler(std::string_view channel, MessageHandler handler) override;

  // Delivers every queued answer and event, including those queued while delivering.
  void pump();

  // Sends an event on an event channel through the host's sink; false (dropped) without a sink.
  bool sendEvent(const std::string& channel, const std::string& text);

  // Calls made on the window channel, in order.
  std::vector<Call> windowCalls() const;
  const std::vector<Call>& calls() const { return calls_; }

  // Replaces the host's answer to one method.
  void answer(const std::string& method, codec::Value value);
  void answerError(const std::string& method, std::string code, std::string message);

  std::map<std::string, std::map<std::string, std::string>> sections = {
      {"system", {}}, {"sync", {}}, {"hotkey", {}}};
  std::optional<bool> lastHideForced;
  bool autoHide = true;
  bool zoomed = false;
  std::string cardsDirectory = "C:/data/cards";

 private:
  codec::Reply dispatch(const std::string& method, const codec::Value& arg);
  std::optional<codec::Reply> setSection(const std::string& name, const codec::Value& arg);

  std::map<std::string, MessageHandler> handlers_;
  std::map<std::string, bool> sinks_;
  std::map<std::string, codec::Reply> overrides_;
  std::deque<std::function<void()>> queue_;
  std::vector<Call> calls_;
};

}  // namespace velmora::app::testing
