// One engine instance: the loaded UI program, its view, its run queue and both ends of its
// binary messenger.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/view_platform.h"
#include "system_fonts.h"
#include "task_queue.h"
#include "velmora/engine/app_entry.h"
#include "velmora/engine/engine.h"
#include "view_window.h"

namespace velmora::engine {

class EngineCore;

// Callback shape shared by the replies of both directions.
using ReplyFn = void (*)(const uint8_t* reply, size_t size, void* userData);

// The right to answer one message: where the answer goes and the instance it goes through. The
// instance is held weakly, so an answer given after the instance stopped is dropped safely.
struct ResponseSlot {
  std::weak_ptr<EngineCore> core;
  ReplyFn callback = nullptr;
  void* userData = nullptr;
};

class EngineCore : public std::enable_shared_from_this<EngineCore> {
 public:
  // Loads and starts the UI program; null when it cannot be loaded or its entry routine fails.
  static std::shared_ptr<EngineCore> start(int width, int height,
                                           const VelmoraEngineProject& project);
  ~EngineCore();
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  // Stops the program (shutdown handler, then app.so released); idempotent.
  void shutdown();
  bool running() const { return running_; }

  // Host end of the messenger.
  int setHostHandler(const char* channel, VelmoraMessageCallback callback, void* userData);
  int sendToApp(const char* channel, const uint8_t* data, size_t size, ReplyFn reply,
                void* userData);
  // Program end of the messenger.
  int setAppHandler(const char* channel, VelmoraAppMessageHandler handler, void* userData);
  int sendToHost(const char* channel, const uint8_t* data, size_t size, ReplyFn reply,
                 void* userData);
  // Answers through a slot and frees it.
  static int respond(ResponseSlot* slot, const uint8_t* data, size_t size);

  uint64_t postTask(VelmoraAppTask task, void* userData, uint32_t delayMs);
  int cancelTask(uint64_t id);
  int setShutdownHandler(VelmoraAppTask handler, void* userData);
  int setBackgroundColor(uint32_t argb);

  TaskQueue& tasks() { return tasks_; }
  // The UI platform table of the view; null before the view exists.
  render::ViewPlatform* platform() { return platform_.get(); }
  const std::wstring& assetsPath() const { return assetsPath_; }
  ViewWindow& view() { return view_; }

  void reloadSystemFonts();
  unsigned fontReloadCount() const { return fontReloads_; }

  // Called by the view window when its native window goes away (for example with its parent):
  // nothing can be delivered any more.
  void onViewDestroyed();

  // Used by plug-ins that answer host-less channels on the program side.
  const VelmoraAppContext& context() const { return context_; }

 private:
  struct HostHandler {
    VelmoraMessageCallback callback;
    void* userData;
  };
  struct AppHandler {
    VelmoraAppMessageHandler handler;
    void* userData;
  };

  EngineCore() = default;
  bool load(int width, int height, const VelmoraEngineProject& project);
  void fillContext();
  void deliverToHost(const std::string& channel, const std::vector<uint8_t>& data, ReplyFn reply,
                     void* userData);
  void deliverToApp(const std::string& channel, const std::vector<uint8_t>& data, ReplyFn reply,
                    void* userData);
  void postReply(ReplyFn reply, void* userData, std::vector<uint8_t> data);

  TaskQueue tasks_;
  ViewWindow view_;
  HMODULE app_ = nullptr;
  bool running_ = false;
  std::vector<std::string> arguments_;
  std::vector<const char*> argumentPointers_;
  std::wstring assetsPath_;
  std::wstring icuDataPath_;
  VelmoraAppContext context_{};
  std::map<std::string, HostHandler> hostHandlers_;
  std::map<std::string, AppHandler> appHandlers_;
  VelmoraAppTask shutdownHandler_ = nullptr;
  void* shutdownData_ = nullptr;
  SystemFonts fonts_;
  std::unique_ptr<render::ViewPlatform> platform_;
  unsigned fontReloads_ = 0;
};

// Resolves a project path: relative paths are taken from the folder of the host executable.
std::wstring resolveProjectPath(const char* path);

}  // namespace velmora::engine

// The opaque handles of the C interfaces.
struct VelmoraResponseHandle : velmora::engine::ResponseSlot {};
struct VelmoraAppResponse : velmora::engine::ResponseSlot {};
