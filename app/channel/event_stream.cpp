/*
 * Turns one channel's messages into text events for a list of subscribers. The constructor
 * installs a message handler that holds only a weak reference to the shared State, so messages
 * arriving after the stream is destroyed are ignored. listen and its Cancel keep the subscriber
 * list, telling the host "listen" when it becomes non-empty and "cancel" when it empties. The
 * destructor sends "cancel" if subscribers remain, then stops receiving on the channel.
 */
#include "channel/event_stream.h"

#include <vector>

#include "channel/method_channel.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::app {
namespace {

// Events are strings; any other value is shown as its plain text form.
std::string eventText(const codec::Value& v) {
  if (auto s = v.as_string()) return std::string(*s);
  if (v.is_null()) return "null";
  if (auto b = v.as_bool()) return *b ? "true" : "false";
  if (auto i = v.as_integer()) return std::to_string(*i);
  // Tried in this order; a value of any other kind becomes an empty string.
  if (auto d = v.get_double()) return std::to_string(*d);
  return {};
}

}  // namespace

struct EventStream::State {
  BinaryMessenger* messenger;
  std::string channel;
  uint64_t nextId = 1;
  std::vector<std::pair<uint64_t, Handler>> subscribers;

  // Each event goes to the subscribers present when delivery starts; one added during delivery
  // waits for the next event.
  void deliver(const std::string& text) {
    // A handler may cancel itself or others while the event is delivered.
    std::vector<uint64_t> ids;
    for (const auto& s : subscribers) ids.push_back(s.first);
    for (uint64_t id : ids) {
      for (auto& s : subscribers) {
        if (s.first == id) {
          // A copy, so a handler that cancels itself is not destroyed while it runs.
          Handler h = s.second;
          h(text);
          break;
        }
      }
    }
  }
};

EventStream::EventStream(BinaryMessenger& messenger, std::string channel)
    : state_(std::make_shared<State>()) {
  state_->messenger = &messenger;
  state_->channel = std::move(channel);
  std::weak_ptr<State> weak = state_;
  messenger.setMessageHandler(
      state_->channel, [weak](BinaryMessenger::Bytes message, BinaryMessenger::ReplyHandler reply) {
        // Answered empty at once, before any check, so the host never waits on an event.
        if (reply) reply({});
        auto state = weak.lock();
        if (!state || state->subscribers.empty()) return;
        auto event = codec::decode_event(message);
        if (!event) return;
        if (auto* ok = std::get_if<codec::Success>(&*event)) state->deliver(eventText(ok->value));
        // The host sends only success events; errors and the end of the stream carry no text.
      });
}

EventStream::~EventStream() {
  if (!state_->subscribers.empty()) {
    MethodChannel(*state_->messenger, state_->channel).invokeMethod("cancel");
  }
  state_->messenger->setMessageHandler(state_->channel, {});
}

const std::string& EventStream::channel() const {
  return state_->channel;
}

size_t EventStream::subscriberCount() const {
  return state_->subscribers.size();
}

EventStream::Cancel EventStream::listen(Handler handler) {
  // Ids only grow from 1, so an old Cancel can never remove a later subscriber.
  const uint64_t id = state_->nextId++;
  const bool first = state_->subscribers.empty();
  state_->subscribers.emplace_back(id, std::move(handler));
  if (first) MethodChannel(*state_->messenger, state_->channel).invokeMethod("listen");
  std::weak_ptr<State> weak = state_;
  return [weak, id] {
    auto state = weak.lock();
    if (!state) return;
    auto& subs = state->subscribers;
    for (auto it = subs.begin(); it != subs.end(); ++it) {
      if (it->first != id) continue;
      subs.erase(it);
      if (subs.empty()) MethodChannel(*state->messenger, state->channel).invokeMethod("cancel");
      return;
    }
  };
}

}  // namespace velmora::app
