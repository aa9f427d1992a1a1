// The exported C interface for the host.
#include <memory>

#include "engine_core.h"
#include "url_launcher.h"
#include "velmora/engine/engine.h"

using velmora::engine::EngineCore;

// The controller owns the core through a shared_ptr; the engine, view, messenger and registrar
// handles are all this same EngineCore pointer cast to different opaque types.
struct VelmoraViewController {
  std::shared_ptr<EngineCore> core;
};

namespace {

EngineCore* coreOf(VelmoraEngineRef engine) {
  return reinterpret_cast<EngineCore*>(engine);
}
EngineCore* coreOf(VelmoraMessengerRef messenger) {
  return reinterpret_cast<EngineCore*>(messenger);
}

}  // namespace

extern "C" {

VELMORA_ENGINE_API VelmoraViewControllerRef
VelmoraViewControllerCreate(int width, int height, const VelmoraEngineProject* project) {
  // struct_size must be at least this build's struct size, so every field read below exists; a
  // width or height of 0 is accepted.
  if (project == nullptr || project->struct_size < sizeof(VelmoraEngineProject) || width < 0 ||
      height < 0) {
    return nullptr;
  }
  // start answers null on any failure to load or run the program, and then no controller is
  // allocated.
  auto core = EngineCore::start(width, height, *project);
  if (!core) return nullptr;
  return new VelmoraViewController{std::move(core)};
}

VELMORA_ENGINE_API void VelmoraViewControllerDestroy(VelmoraViewControllerRef controller) {
  if (controller == nullptr) return;
  // The program is stopped before its view window is destroyed, and only then is the controller
  // freed, dropping its reference to the core.
  controller->core->shutdown();
  controller->core->view().destroy();
  delete controller;
}

VELMORA_ENGINE_API VelmoraEngineRef
VelmoraViewControllerGetEngine(VelmoraViewControllerRef controller) {
  if (controller == nullptr) return nullptr;
  // The returned pointer is borrowed and is kept alive by the controller's shared_ptr.
  return reinterpret_cast<VelmoraEngineRef>(controller->core.get());
}

VELMORA_ENGINE_API VelmoraViewRef
VelmoraViewControllerGetView(VelmoraViewControllerRef controller) {
  if (controller == nullptr) return nullptr;
  return reinterpret_cast<VelmoraViewRef>(controller->core.get());
}

VELMORA_ENGINE_API void VelmoraViewControllerForceRedraw(VelmoraViewControllerRef controller) {
  if (controller != nullptr) controller->core->view().redraw();
}

VELMORA_ENGINE_API int VelmoraViewControllerHandleTopLevelWindowProc(
    VelmoraViewControllerRef controller, void* hwnd, unsigned int message, uintptr_t wparam,
    intptr_t lparam, intptr_t* result) {
  // The view does all its own input handling in its child window; nothing of the top-level
  // window is taken away from the host, and the closing, timer and hotkey messages never are.
  (void)controller;
  (void)hwnd;
  (void)message;
  (void)wparam;
  (void)lparam;
  (void)result;
  // Answering 0 tells the host that the message was not handled; *result is never written.
  return 0;
}

VELMORA_ENGINE_API void* VelmoraViewGetHWND(VelmoraViewRef view) {
  if (view == nullptr) return nullptr;
  // The view handle is the core, and its view object supplies the window handle.
  return reinterpret_cast<EngineCore*>(view)->view().hwnd();
}

VELMORA_ENGINE_API int VelmoraEngineShutdown(VelmoraEngineRef engine) {
  if (engine == nullptr) return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  coreOf(engine)->shutdown();
  return VELMORA_ENGINE_OK;
}

VELMORA_ENGINE_API VelmoraMessengerRef VelmoraEngineGetMessenger(VelmoraEngineRef engine) {
  // The messenger handle is the engine pointer unchanged; a null engine gives a null messenger,
  // which the messenger functions reject.
  return reinterpret_cast<VelmoraMessengerRef>(engine);
}

VELMORA_ENGINE_API VelmoraPluginRegistrarRef
VelmoraEngineGetPluginRegistrar(VelmoraEngineRef engine, const char* plugin_name) {
  (void)plugin_name;
  // plugin_name is not used; every registrar is the engine itself.
  return reinterpret_cast<VelmoraPluginRegistrarRef>(engine);
}

VELMORA_ENGINE_API void VelmoraEngineReloadSystemFonts(VelmoraEngineRef engine) {
  if (engine != nullptr) coreOf(engine)->reloadSystemFonts();
}

VELMORA_ENGINE_API unsigned VelmoraEngineGetFontReloadCount(VelmoraEngineRef engine) {
  // A null engine counts as no reloads.
  return engine != nullptr ? coreOf(engine)->fontReloadCount() : 0;
}

VELMORA_ENGINE_API int VelmoraMessengerSetCallback(VelmoraMessengerRef messenger,
                                                   const char* channel,
                                                   VelmoraMessageCallback callback,
                                                   void* user_data) {
  if (messenger == nullptr) return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  return coreOf(messenger)->setHostHandler(channel, callback, user_data);
}

VELMORA_ENGINE_API int VelmoraMessengerSendWithReply(VelmoraMessengerRef messenger,
                                                     const char* channel, const uint8_t* message,
                                                     size_t message_size, VelmoraBinaryReply reply,
                                                     void* user_data) {
  if (messenger == nullptr) return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  return coreOf(messenger)->sendToApp(channel, message, message_size, reply, user_data);
}

VELMORA_ENGINE_API int VelmoraMessengerSend(VelmoraMessengerRef messenger, const char* channel,
                                            const uint8_t* message, size_t message_size) {
  // A send without a reply is a send with a null reply callback and no user data.
  return VelmoraMessengerSendWithReply(messenger, channel, message, message_size, nullptr, nullptr);
}

VELMORA_ENGINE_API int VelmoraMessengerSendResponse(VelmoraResponseHandle* response,
                                                    const uint8_t* data, size_t data_size) {
  // respond is static and works from the handle alone, which lets a response be answered after its
  // engine is gone.
  return EngineCore::respond(response, data, data_size);
}

VELMORA_ENGINE_API int VelmoraUrlLauncherRegisterWithRegistrar(
    VelmoraPluginRegistrarRef registrar) {
  if (registrar == nullptr) return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  // Registration runs on the core behind the registrar; a null registrar is rejected before the
  // cast.
  return velmora::engine::registerUrlLauncher(*reinterpret_cast<EngineCore*>(registrar));
}

}  // extern "C"
