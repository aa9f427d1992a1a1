#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "channel/binary_messenger.h"

namespace velmora::app {

// A broadcast stream of the text events of one event channel. The first subscriber makes the host
// attach its sink ("listen"); when the last one leaves the host is told ("cancel") and events that
// arrive meanwhile are lost. Every subscriber gets every event, as text.
class EventStream {
 public:
  using Handler = std::function<void(const std::string& event)>;
  // Ends one subscription; calling it again, or after the stream is gone, does nothing.
  using Cancel = std::function<void()>;

  EventStream(BinaryMessenger& messenger, std::string channel);
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  const std::string& channel() const;
  Cancel listen(Handler handler);
  size_t subscriberCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace velmora::app
