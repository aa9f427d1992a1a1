#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "channel/binary_messenger.h"
#include "velmora/engine/app_entry.h"

namespace velmora::app {

// The BinaryMessenger of a UI instance over the engine's messenger (the C table the entry routine
// receives). Everything runs on the instance's UI thread.
//
// Replies the engine never delivers (it drops them at shutdown) are freed with the messenger,
// without their handlers running. A host message whose handler drops its reply function without
// calling it is answered with an empty reply, so the host never waits for good.
class EngineMessenger : public BinaryMessenger {
 public:
  // `context` must stay valid for the messenger's life (the engine keeps it until the shutdown
  // handler returns).
  explicit EngineMessenger(const VelmoraAppContext& context) : context_(&context) {}
  ~EngineMessenger() override;
  EngineMessenger(const EngineMessenger&) = delete;
  EngineMessenger& operator=(const EngineMessenger&) = delete;

  // A message the engine refuses is answered at once with an empty reply.
  void send(std::string_view channel, Bytes message, ReplyHandler onReply) override;
  void setMessageHandler(std::string_view channel, MessageHandler handler) override;

  // Replies still awaited from the host.
  size_t pendingReplies() const { return replies_.size(); }

 private:
  struct ReplySlot {
    EngineMessenger* owner;
    ReplyHandler handler;
    std::list<ReplySlot>::iterator self;
  };
  struct Receiver {
    EngineMessenger* owner;
    MessageHandler handler;
  };
  static void onReply(const uint8_t* reply, size_t size, void* user);
  static void onMessage(const char* channel, const uint8_t* message, size_t size,
                        VelmoraAppResponse* response, void* user);

  const VelmoraAppContext* context_;
  std::list<ReplySlot> replies_;
  std::map<std::string, std::unique_ptr<Receiver>, std::less<>> receivers_;
};

}  // namespace velmora::app
