#pragma once

#include <memory>
#include <string_view>

#include "channel/binary_messenger.h"
#include "channel/event_stream.h"
#include "channel/method_channel.h"

namespace velmora::app {

inline constexpr std::string_view kWindowChannel = "org.qorbix.velmora/window";
inline constexpr std::string_view kWindowEventChannel = "org.qorbix.velmora/window.event";
inline constexpr std::string_view kPasteboardEventChannel = "org.qorbix.velmora/pasteboard.event";

// The channels of one UI instance: the window method channel and the two event streams, each
// stream made at its first use and kept while the instance lives.
class WindowChannels {
 public:
  explicit WindowChannels(BinaryMessenger& messenger)
      : messenger_(&messenger), window_(messenger, std::string(kWindowChannel)) {}

  const MethodChannel& window() const { return window_; }
  EventStream& windowEvents();
  EventStream& pasteboardEvents();

 private:
  BinaryMessenger* messenger_;
  MethodChannel window_;
  std::unique_ptr<EventStream> windowEvents_;
  std::unique_ptr<EventStream> pasteboardEvents_;
};

}  // namespace velmora::app
