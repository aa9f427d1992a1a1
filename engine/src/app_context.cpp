// The function table the UI program receives in its entry context.
#include <utility>

#include "engine_core.h"
#include "velmora/codec/envelope.hpp"

namespace velmora::engine {
namespace app_api {

// The instance handle is the EngineCore pointer that fillContext stores, so any other pointer
// given here would be reinterpreted as a core.
EngineCore* coreOf(VelmoraAppInstance* instance) {
  return reinterpret_cast<EngineCore*>(instance);
}

int sendMessage(VelmoraAppInstance* instance, const char* channel, const uint8_t* message,
                size_t size, VelmoraAppReplyCallback reply, void* userData) {
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  return coreOf(instance)->sendToHost(channel, message, size, reply, userData);
}

int setMessageHandler(VelmoraAppInstance* instance, const char* channel,
                      VelmoraAppMessageHandler handler, void* userData) {
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  return coreOf(instance)->setAppHandler(channel, handler, userData);
}

// Maps the engine's results onto the program's codes: OK and GONE keep their meaning, and every
// other engine error becomes an invalid argument.
int sendResponse(VelmoraAppResponse* response, const uint8_t* data, size_t size) {
  const int rc = EngineCore::respond(response, data, size);
  return rc == VELMORA_ENGINE_OK           ? VELMORA_APP_OK
         : rc == VELMORA_ENGINE_ERROR_GONE ? VELMORA_APP_ERROR_GONE
                                           : VELMORA_APP_ERROR_INVALID_ARGUMENT;
}

// Encodes a method call with an empty argument value and sends it as an ordinary message on the
// channel; instance is not checked here, so both callers check it first.
int sendStreamCall(VelmoraAppInstance* instance, const char* channel, const char* method,
                   VelmoraAppReplyCallback reply, void* replyData) {
  auto bytes = codec::encode_method_call(codec::MethodCall{method, codec::Value()});
  // A failed encoding sends nothing and answers VELMORA_APP_ERROR_FAILED.
  if (!bytes) return VELMORA_APP_ERROR_FAILED;
  return coreOf(instance)->sendToHost(channel, bytes->data(), bytes->size(), reply, replyData);
}

int listenEvents(VelmoraAppInstance* instance, const char* channel,
                 VelmoraAppMessageHandler handler, void* handlerData, VelmoraAppReplyCallback reply,
                 void* replyData) {
  if (instance == nullptr || channel == nullptr || handler == nullptr) {
    return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  }
  // The receiver is in place before the host can answer the listen with its first event.
  const int rc = coreOf(instance)->setAppHandler(channel, handler, handlerData);
  if (rc != VELMORA_APP_OK) return rc;
  return sendStreamCall(instance, channel, "listen", reply, replyData);
}

int cancelEvents(VelmoraAppInstance* instance, const char* channel, VelmoraAppReplyCallback reply,
                 void* replyData) {
  if (instance == nullptr || channel == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  // The result of removing the receiver is ignored, and the "cancel" call is sent even when no
  // receiver was set.
  coreOf(instance)->setAppHandler(channel, nullptr, nullptr);
  return sendStreamCall(instance, channel, "cancel", reply, replyData);
}

uint64_t postTask(VelmoraAppInstance* instance, VelmoraAppTask task, void* userData,
                  uint32_t delayMs) {
  // A null instance answers 0, the header's failure value for task ids.
  if (instance == nullptr) return 0;
  return coreOf(instance)->postTask(task, userData, delayMs);
}

int cancelTask(VelmoraAppInstance* instance, uint64_t id) {
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  return coreOf(instance)->cancelTask(id);
}

int setShutdownHandler(VelmoraAppInstance* instance, VelmoraAppTask handler, void* userData) {
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  return coreOf(instance)->setShutdownHandler(handler, userData);
}

int setBackgroundColor(VelmoraAppInstance* instance, uint32_t argb) {
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  return coreOf(instance)->setBackgroundColor(argb);
}

}  // namespace app_api

// Rebuilds the whole table from zero, so fields this build does not set stay null.
void EngineCore::fillContext() {
  context_ = VelmoraAppContext{};
  context_.struct_size = sizeof(VelmoraAppContext);
  context_.api_version = VELMORA_APP_API_VERSION;
  // The instance is this core itself, which is what app_api::coreOf casts back.
  context_.instance = reinterpret_cast<VelmoraAppInstance*>(this);
  context_.argument_count = argumentPointers_.size();
  // arguments points into argumentPointers_, so that vector must not change or reallocate while
  // the program may read the context; with no arguments the count is 0 and the pointer null.
  context_.arguments = argumentPointers_.empty() ? nullptr : argumentPointers_.data();
  context_.send_message = &app_api::sendMessage;
  context_.set_message_handler = &app_api::setMessageHandler;
  context_.send_response = &app_api::sendResponse;
  context_.listen_events = &app_api::listenEvents;
  context_.cancel_events = &app_api::cancelEvents;
  context_.post_task = &app_api::postTask;
  context_.cancel_task = &app_api::cancelTask;
  context_.set_shutdown_handler = &app_api::setShutdownHandler;
  context_.set_background_color = &app_api::setBackgroundColor;
  // platform is null when the core has no platform table.
  context_.platform = platform_ ? platform_->table() : nullptr;
}

}  // namespace velmora::engine
