/*
 * Builds one window's instance from the engine's context and hands its lifetime to the engine:
 * startAppInstance checks the context, constructs the instance, and registers a deleter as the
 * shutdown handler, deleting the instance itself when that registration fails.
 */
#include "entry/app_instance.h"

#include <new>

namespace velmora::app {

AppInstance::AppInstance(const VelmoraAppContext& context)
    : context_(&context), messenger_(context), bridge_(messenger_) {
  for (size_t i = 0; i < context.argument_count; ++i) {
    // Null entries become empty strings, so arguments() keeps one entry per index of the context's
    // array.
    arguments_.emplace_back(context.arguments[i] ? context.arguments[i] : "");
  }
}

AppInstance::~AppInstance() {
  while (!parts_.empty()) parts_.pop_back();
}

AppInstance* startAppInstance(const VelmoraAppContext* context) {
  if (!context || context->struct_size < sizeof(VelmoraAppContext) ||
      context->api_version < VELMORA_APP_API_VERSION || !context->send_message ||
      !context->set_message_handler || !context->send_response || !context->set_shutdown_handler ||
      (context->argument_count && !context->arguments)) {
    return nullptr;
  }
  AppInstance* instance = nullptr;
  try {
    instance = new AppInstance(*context);
  } catch (...) {
    return nullptr;
  }
  auto release = [](void* user) { delete static_cast<AppInstance*>(user); };
  // When registration fails the engine holds no release for this instance, so it is deleted here.
  if (context->set_shutdown_handler(context->instance, release, instance) != VELMORA_APP_OK) {
    delete instance;
    return nullptr;
  }
  return instance;
}

}  // namespace velmora::app
