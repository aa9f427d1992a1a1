#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "binary_messenger.h"
#include "velmora/codec/value.hpp"

namespace velmora::host::channel {

// The reply object of one method call: answered exactly once, now or later, with a value, an
// error or "not implemented". Every answer after the first is refused (false). When the object
// is destroyed unanswered the caller gets the "not implemented" (empty) reply.
class MethodResult {
 public:
  explicit MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}
  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;

  // Each answers true when this was the first answer and it reached the engine.
  bool success(const codec::Value& value = codec::Value());
  bool error(std::string_view code, std::optional<std::string_view> message = std::nullopt,
             const codec::Value& details = codec::Value());
  bool notImplemented();
  bool answered() const { return reply_.answered(); }

 private:
  BinaryReply reply_;
};

}  // namespace velmora::host::channel
