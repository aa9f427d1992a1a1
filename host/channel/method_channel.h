#pragma once

#include <functional>
#include <memory>
#include <string>

#include "binary_messenger.h"
#include "method_result.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::host::channel {

// A named method channel over the messenger with the standard codec: each call from the UI
// program reaches the handler with a reply object that it answers exactly once.
class MethodChannel {
 public:
  using Handler =
      std::function<void(const codec::MethodCall& call, std::unique_ptr<MethodResult> result)>;

  MethodChannel(BinaryMessenger& messenger, std::string name)
      : messenger_(messenger), name_(std::move(name)) {}
  ~MethodChannel();
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  // A message that is no method call is answered "not implemented" without reaching the handler.
  void setMethodCallHandler(Handler handler);
  const std::string& name() const { return name_; }

 private:
  BinaryMessenger& messenger_;
  std::string name_;
};

}  // namespace velmora::host::channel
