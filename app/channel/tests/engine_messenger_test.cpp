/*
 * Tests EngineMessenger against FakeEngine, which fills a VelmoraAppContext with captureless
 * lambdas that turn the instance pointer back into the FakeEngine. Messages the program sends wait
 * in sent until the test calls answer, which runs the stored reply callback. Host messages go in
 * through deliver, and any responses collect in responses. The tests cover replies and the
 * empty-reply error, a refused send, event delivery and cancel, exactly one response for each host
 * message, and cleanup when the messenger is destroyed.
 */
#include "channel/engine_messenger.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "channel/window_channels.h"
#include "channel/window_manager.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::app {
namespace {

using Bytes = BinaryMessenger::Bytes;

// The engine's side of the entry table, in process: it keeps what the program sends and lets the
// test answer it and send host messages, as the engine's loop would later.
struct FakeEngine {
  // One outgoing message, with the reply callback and user pointer exactly as passed to
  // send_message.
  struct Sent {
    std::string channel;
    Bytes message;
    VelmoraAppReplyCallback reply;
    void* user;
  };
  // The handler and user pointer registered for one channel.
  struct Receiver {
    VelmoraAppMessageHandler handler;
    void* user;
  };
  std::deque<Sent> sent;
  std::map<std::string, Receiver> receivers;
  std::vector<Bytes> responses;  // answers to host messages, in order
  // When set, send_message reports failure and records nothing.
  bool refuseSends = false;
  VelmoraAppContext context{};

  FakeEngine() {
    context.struct_size = sizeof(context);
    context.api_version = VELMORA_APP_API_VERSION;
    // The fake's own address serves as the instance. The lambdas capture nothing, so they convert
    // to the C function pointers the context needs, and each casts the instance back.
    context.instance = reinterpret_cast<VelmoraAppInstance*>(this);
    context.send_message = [](VelmoraAppInstance* i, const char* channel, const uint8_t* m,
                              size_t n, VelmoraAppReplyCallback reply, void* user) {
      auto* self = reinterpret_cast<FakeEngine*>(i);
      if (self->refuseSends) return int(VELMORA_APP_ERROR_FAILED);
      self->sent.push_back({channel, Bytes(m, m + n), reply, user});
      return int(VELMORA_APP_OK);
    };
    context.set_message_handler = [](VelmoraAppInstance* i, const char* channel,
                                     VelmoraAppMessageHandler h, void* user) {
      auto* self = reinterpret_cast<FakeEngine*>(i);
      if (h) {
        self->receivers[channel] = {h, user};
      } else {
        self->receivers.erase(channel);
      }
      return int(VELMORA_APP_OK);
    };
    // The response handle is this FakeEngine only because deliver passes this as the handle.
    context.send_response = [](VelmoraAppResponse* r, const uint8_t* d, size_t n) {
      auto* self = reinterpret_cast<FakeEngine*>(r);
      self->responses.emplace_back(d, d + n);
      return int(VELMORA_APP_OK);
    };
  }

  // The method of the oldest unanswered message, which is answered with `reply`.
  std::string answer(const Bytes& reply) {
    // Requires at least one unanswered message. The entry is copied before the pop because the pop
    // destroys it.
    Sent s = sent.front();
    sent.pop_front();
    auto call = codec::decode_method_call(s.message);
    // A message sent with no reply callback is answered by dropping the reply.
    if (s.reply) s.reply(reply.data(), reply.size(), s.user);
    // Example: a window-channel call to isWindowZoomed gives "org.qorbix.velmora/window
    // isWindowZoomed"; undecodable bytes give the channel followed by " ?".
    return call ? s.channel + " " + call->method : s.channel + " ?";
  }
  // A host message; with `wantReply` the fake's own address stands for the response handle.
  void deliver(const std::string& channel, const Bytes& message, bool wantReply) {
    // at() throws if nothing is registered for the channel.
    auto& r = receivers.at(channel);
    r.handler(channel.c_str(), message.data(), message.size(),
              wantReply ? reinterpret_cast<VelmoraAppResponse*>(this) : nullptr, r.user);
  }
};

// Encodes a success reply, assuming the encoding succeeds.
Bytes success(codec::Value v) {
  return *codec::encode_success_reply(std::move(v));
}

TEST(EngineMessenger, MethodCallsGoToTheEngineAndRepliesComeBack) {
  FakeEngine engine;
  EngineMessenger messenger(engine.context);
  WindowChannels channels(messenger);
  WindowManager manager(channels);

  auto zoomed = manager.isWindowZoomed();
  auto path = manager.getCardDataPath();
  // Both calls are sent at once, and each stays pending until the engine answers.
  EXPECT_EQ(messenger.pendingReplies(), 2u);
  // Answers are given in send order, so the first goes to isWindowZoomed.
  EXPECT_EQ(engine.answer(success(codec::Value(true))), "org.qorbix.velmora/window isWindowZoomed");
  EXPECT_EQ(engine.answer({}), "org.qorbix.velmora/window getCardDataPath");
  EXPECT_EQ(messenger.pendingReplies(), 0u);
  ASSERT_NE(zoomed.value(), nullptr);
  EXPECT_TRUE(*zoomed.value());
  ASSERT_NE(path.error(), nullptr);  // an empty reply: nobody handles the channel
  EXPECT_EQ(path.error()->code, "MISSING_HANDLER");

  // From here send_message fails, and the call must fail without waiting for an answer.
  engine.refuseSends = true;
  auto refused = manager.startSync();
  ASSERT_NE(refused.error(), nullptr);  // failed at once, nothing left waiting
  EXPECT_EQ(refused.error()->code, "MISSING_HANDLER");
  EXPECT_EQ(messenger.pendingReplies(), 0u);
}

TEST(EngineMessenger, EventsReachEverySubscriberUntilCancelled) {
  FakeEngine engine;
  EngineMessenger messenger(engine.context);
  WindowChannels channels(messenger);
  WindowManager manager(channels);

  std::vector<std::string> got;
  auto cancel = manager.listenPasteboard([&](const std::string& e) { got.push_back(e); });
  // The first subscriber causes exactly one "listen" to be sent.
  ASSERT_EQ(engine.sent.size(), 1u);
  EXPECT_EQ(engine.answer(success(codec::Value())), "org.qorbix.velmora/pasteboard.event listen");

  // false passes no response handle, so an event must produce no entry in responses.
  engine.deliver("org.qorbix.velmora/pasteboard.event",
                 *codec::encode_success_event(codec::Value("42:card")), false);
  EXPECT_EQ(got, std::vector<std::string>{"42:card"});
  EXPECT_TRUE(engine.responses.empty());  // an event wants no answer

  // Cancelling the only subscriber sends "cancel" on the event channel.
  cancel();
  EXPECT_EQ(engine.answer(success(codec::Value())), "org.qorbix.velmora/pasteboard.event cancel");
}

TEST(EngineMessenger, EveryHostMessageThatWantsAnAnswerGetsExactlyOne) {
  FakeEngine engine;
  EngineMessenger messenger(engine.context);
  messenger.setMessageHandler("test/echo", [](Bytes m, BinaryMessenger::ReplyHandler reply) {
    reply(m);
    reply(Bytes{9});  // a second answer is ignored
  });
  // A handler that drops its reply handle still leads to one empty response, seen in the check
  // below.
  messenger.setMessageHandler("test/silent", [](Bytes, BinaryMessenger::ReplyHandler) {});
  // A throwing handler must not escape to the engine; it also gets an empty response.
  messenger.setMessageHandler("test/throws", [](Bytes, BinaryMessenger::ReplyHandler) {
    throw std::runtime_error("page fault");
  });
  BinaryMessenger::ReplyHandler kept;
  // This handler keeps its reply handle, so nothing is answered until it is called.
  messenger.setMessageHandler("test/later",
                              [&](Bytes, BinaryMessenger::ReplyHandler r) { kept = std::move(r); });

  engine.deliver("test/echo", {1, 2}, true);
  engine.deliver("test/silent", {3}, true);
  engine.deliver("test/throws", {4}, true);
  engine.deliver("test/later", {5}, true);
  // echo, silent and throws each gave one response; later has given none yet.
  EXPECT_EQ(engine.responses, (std::vector<Bytes>{{1, 2}, {}, {}}));
  kept(Bytes{7});
  EXPECT_EQ(engine.responses.back(), Bytes{7});
  // Four messages asked for an answer and got exactly four responses.
  EXPECT_EQ(engine.responses.size(), 4u);
}

TEST(EngineMessenger, ReceiversAreRemovedAndUnansweredCallsFreedWithTheMessenger) {
  FakeEngine engine;
  bool replied = false;
  {
    EngineMessenger messenger(engine.context);
    messenger.setMessageHandler("a", [](Bytes, BinaryMessenger::ReplyHandler) {});
    messenger.setMessageHandler("b", [](Bytes, BinaryMessenger::ReplyHandler) {});
    // An empty handler removes the receiver from the engine.
    messenger.setMessageHandler("b", {});
    EXPECT_EQ(engine.receivers.count("b"), 0u);
    // This message is never answered before the messenger is destroyed at the end of the block.
    messenger.send("c", {1}, [&](Bytes) { replied = true; });
  }
  // The engine drops replies of a program it shut down; the handler never runs, nothing leaks.
  EXPECT_TRUE(engine.receivers.empty());
  // The callback stored with the unanswered message was never run.
  EXPECT_FALSE(replied);
}

}  // namespace
}  // namespace velmora::app
