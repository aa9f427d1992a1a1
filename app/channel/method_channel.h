#pragma once

#include <string>
#include <string_view>

#include "channel/binary_messenger.h"
#include "channel/pending.h"
#include "velmora/codec/value.hpp"

namespace velmora::app {

// Calls on one named channel with the standard method codec; each call gets exactly one outcome.
class MethodChannel {
 public:
  MethodChannel(BinaryMessenger& messenger, std::string name)
      : messenger_(&messenger), name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Completes with the host's success value (null for none) or its error reply. A call that nobody
  // answers fails with "MISSING_HANDLER"; an answer that does not decode with "INVALID_REPLY".
  Pending<codec::Value> invokeMethod(std::string_view method,
                                     codec::Value argument = codec::Value()) const;

 private:
  BinaryMessenger* messenger_;
  std::string name_;
};

}  // namespace velmora::app
