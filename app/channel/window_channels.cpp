/*
 * Creates each event stream on its first request and returns that same stream afterwards, so every
 * listener of one UI instance shares a single stream per channel.
 */
#include "channel/window_channels.h"

namespace velmora::app {

EventStream& WindowChannels::windowEvents() {
  if (!windowEvents_) {
    windowEvents_ = std::make_unique<EventStream>(*messenger_, std::string(kWindowEventChannel));
  }
  return *windowEvents_;
}

EventStream& WindowChannels::pasteboardEvents() {
  if (!pasteboardEvents_) {
    pasteboardEvents_ =
        std::make_unique<EventStream>(*messenger_, std::string(kPasteboardEventChannel));
  }
  return *pasteboardEvents_;
}

}  // namespace velmora::app
