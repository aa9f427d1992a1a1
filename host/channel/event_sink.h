#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "binary_messenger.h"
#include "velmora/codec/value.hpp"

namespace velmora::host::channel {

// Where the host pushes the events of one event channel after the UI program listened. Events
// are sent at once, never queued. The sink must not outlive the engine's view controller.
class EventSink {
 public:
  EventSink(const BinaryMessenger& messenger, std::string channel)
      : messenger_(messenger), channel_(std::move(channel)) {}
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  bool success(const codec::Value& value);
  bool error(std::string_view code, std::optional<std::string_view> message = std::nullopt,
             const codec::Value& details = codec::Value());
  bool endOfStream();

 private:
  const BinaryMessenger& messenger_;
  std::string channel_;
};

}  // namespace velmora::host::channel
