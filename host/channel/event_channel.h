#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "binary_messenger.h"
#include "event_sink.h"
#include "velmora/codec/value.hpp"

namespace velmora::host::channel {

// An error a stream handler answers to a listen or cancel.
struct StreamError {
  std::string code;
  std::optional<std::string> message;
  codec::Value details;
};

// What an event channel does when the UI program listens or cancels.
class StreamHandler {
 public:
  virtual ~StreamHandler() = default;
  // The new sink belongs to the handler from now on.
  virtual std::optional<StreamError> onListen(const codec::Value& arguments,
                                              std::unique_ptr<EventSink> sink) = 0;
  virtual std::optional<StreamError> onCancel(const codec::Value& arguments) = 0;
};

// A stream handler made of two functions.
class StreamHandlerFunctions final : public StreamHandler {
 public:
  using Listen =
      std::function<std::optional<StreamError>(const codec::Value&, std::unique_ptr<EventSink>)>;
  using Cancel = std::function<std::optional<StreamError>(const codec::Value&)>;
  StreamHandlerFunctions(Listen listen, Cancel cancel)
      : listen_(std::move(listen)), cancel_(std::move(cancel)) {}
  std::optional<StreamError> onListen(const codec::Value& arguments,
                                      std::unique_ptr<EventSink> sink) override {
    return listen_ ? listen_(arguments, std::move(sink)) : std::nullopt;
  }
  std::optional<StreamError> onCancel(const codec::Value& arguments) override {
    return cancel_ ? cancel_(arguments) : std::nullopt;
  }

 private:
  Listen listen_;
  Cancel cancel_;
};

// A named event channel: answers the UI program's "listen" and "cancel" calls through its stream
// handler; every other call gets "not implemented".
class EventChannel {
 public:
  EventChannel(BinaryMessenger& messenger, std::string name)
      : messenger_(messenger), name_(std::move(name)) {}
  ~EventChannel();
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  void setStreamHandler(std::unique_ptr<StreamHandler> handler);
  const std::string& name() const { return name_; }

 private:
  BinaryMessenger& messenger_;
  std::string name_;
  std::shared_ptr<StreamHandler> handler_;
};

}  // namespace velmora::host::channel
