/*
 * Runs one loaded UI program and both ends of its binary messenger. start creates the instance and
 * load fills in its arguments and paths, creates the view, run queue and platform table, loads the
 * program library and calls its entry routine. Sends in either direction copy the payload and post
 * it to the task queue, and the queued task looks up a handler by channel. A reply goes out
 * through a heap-allocated ResponseSlot that respond frees, and postReply queues the answer again.
 * Queued replies and tasks hold the instance weakly and run only while running_ is set, which
 * shutdown clears before it closes the queue and frees the library.
 */
#include "engine_core.h"

#include <utility>

#include "utf8.h"
#include "velmora/codec/utf8.hpp"
#include "velmora/engine/trace.h"

namespace velmora::engine {
namespace {

// A message's step in the trace: which way, which channel.
void traceMessage(const char* step, const std::string& channel) {
  // The trace text is built only when tracing is on, so untraced messages cost no string
  // concatenation.
  if (trace::enabled()) trace::mark((std::string("engine: ") + step + " " + channel).c_str());
}

}  // namespace

std::wstring resolveProjectPath(const char* path) {
  if (path == nullptr) return {};
  std::wstring wide = widen(path);
  if (wide.empty()) return {};
  // Only a drive form such as "C:..." or a UNC form such as "\\server\..." counts as absolute, so
  // "\x" and "/x" are joined to the executable's folder.
  const bool absolute = (wide.size() >= 2 && wide[1] == L':') ||
                        (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\');
  if (absolute) return wide;
  std::wstring exe(MAX_PATH, L'\0');
  // GetModuleFileNameW fills the whole buffer when the path is too long, so the buffer doubles
  // (260, 520, ...) until the returned length is shorter than it. A return of 0 falls back to the
  // unresolved relative path.
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return wide;
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const size_t slash = exe.find_last_of(L"\\/");
  // Keeps the trailing separator, so with the executable at "C:\app\host.exe" the path "assets"
  // becomes "C:\app\assets". With no separator the prefix is empty.
  exe.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return exe + wide;
}

std::shared_ptr<EngineCore> EngineCore::start(int width, int height,
                                              const VelmoraEngineProject& project) {
  // new is used because the constructor is private, which make_shared cannot reach.
  std::shared_ptr<EngineCore> core(new EngineCore());
  // shutdown runs here because load may already have set running_ or loaded the library before it
  // failed.
  if (!core->load(width, height, project)) {
    core->shutdown();
    return nullptr;
  }
  return core;
}

EngineCore::~EngineCore() {
  shutdown();
  view_.destroy();
  platform_.reset();
}

bool EngineCore::load(int width, int height, const VelmoraEngineProject& project) {
  for (size_t i = 0; i < project.entry_argument_count; ++i) {
    // A null argument array keeps the count but gives every argument as the empty text.
    const char* arg = project.entry_arguments != nullptr ? project.entry_arguments[i] : nullptr;
    // The program is promised UTF-8; anything else reaches it as the empty text in its place.
    arguments_.emplace_back(arg != nullptr && codec::is_valid_utf8(arg) ? arg : "");
  }
  // Pointers are taken only after arguments_ is complete, since growing it could move the strings
  // and leave earlier c_str() pointers dangling.
  for (const auto& arg : arguments_) argumentPointers_.push_back(arg.c_str());
  assetsPath_ = resolveProjectPath(project.assets_path);
  icuDataPath_ = resolveProjectPath(project.icu_data_path);

  // When the view cannot be created, load fails before the program library is touched.
  if (!view_.create(width, height, this)) return false;
  tasks_.attach(view_.hwnd());
  platform_ = std::make_unique<render::ViewPlatform>(*this, view_.hwnd());

  const std::wstring appPath = resolveProjectPath(project.app_library_path);
  if (appPath.empty()) return false;
  // The program's own dependencies are looked up beside it first.
  app_ = LoadLibraryExW(appPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (app_ == nullptr) return false;
  auto entry = reinterpret_cast<VelmoraAppMainFn>(
      reinterpret_cast<void*>(GetProcAddress(app_, VELMORA_APP_ENTRY_NAME)));
  if (entry == nullptr) return false;

  // The context and running_ are set before entry, so the program's own calls during its entry
  // routine (handlers, tasks) are accepted rather than answered with GONE.
  fillContext();
  running_ = true;
  // The entry routine reports success with 0. Any other value makes start shut the instance down.
  return entry(&context_) == 0;
}

void EngineCore::shutdown() {
  // This guard makes repeated calls do nothing, including the one from the destructor after an
  // explicit shutdown.
  if (app_ == nullptr && !running_) return;
  running_ = false;
  // The program's view side goes first (no callback after its destroy), then its handler.
  if (platform_) platform_->stop();
  tasks_.close();
  if (shutdownHandler_ != nullptr) {
    // The handler is cleared before it is called, so a shutdown reached again from inside it does
    // not run it twice.
    VelmoraAppTask handler = shutdownHandler_;
    shutdownHandler_ = nullptr;
    handler(shutdownData_);
  }
  appHandlers_.clear();
  hostHandlers_.clear();
  // The library is freed last, after every call into program code that shutdown makes.
  if (app_ != nullptr) {
    FreeLibrary(app_);
    app_ = nullptr;
  }
}

void EngineCore::onViewDestroyed() {
  // Without its window the instance can neither paint nor deliver; the program stays loaded
  // until the host destroys the controller.
  tasks_.close();
}

// ---- messenger ----

int EngineCore::setHostHandler(const char* channel, VelmoraMessageCallback callback,
                               void* userData) {
  if (channel == nullptr) return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  if (!running_) return VELMORA_ENGINE_ERROR_GONE;
  // Each channel has at most one handler. A null callback removes it and a new one replaces the
  // old.
  if (callback == nullptr) {
    hostHandlers_.erase(channel);
  } else {
    hostHandlers_[channel] = HostHandler{callback, userData};
  }
  return VELMORA_ENGINE_OK;
}

int EngineCore::setAppHandler(const char* channel, VelmoraAppMessageHandler handler,
                              void* userData) {
  if (channel == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  if (!running_) return VELMORA_APP_ERROR_GONE;
  if (handler == nullptr) {
    appHandlers_.erase(channel);
  } else {
    appHandlers_[channel] = AppHandler{handler, userData};
  }
  return VELMORA_APP_OK;
}

int EngineCore::sendToApp(const char* channel, const uint8_t* data, size_t size, ReplyFn reply,
                          void* userData) {
  // An empty payload may come with a null pointer as long as size is 0.
  if (channel == nullptr || (data == nullptr && size != 0)) {
    return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  }
  if (!running_) return VELMORA_ENGINE_ERROR_GONE;
  std::weak_ptr<EngineCore> weak = weak_from_this();
  // The payload is copied, so the caller may reuse its buffer once this returns. Delivery happens
  // later, when the queue runs the task.
  std::vector<uint8_t> bytes(data, data + size);
  const uint64_t id = tasks_.post(
      [weak, name = std::string(channel), bytes = std::move(bytes), reply, userData] {
        if (auto core = weak.lock()) core->deliverToApp(name, bytes, reply, userData);
      },
      0);
  // An id of 0 means the queue took nothing, for example after close, and is reported as GONE.
  return id != 0 ? VELMORA_ENGINE_OK : VELMORA_ENGINE_ERROR_GONE;
}

int EngineCore::sendToHost(const char* channel, const uint8_t* data, size_t size, ReplyFn reply,
                           void* userData) {
  if (channel == nullptr || (data == nullptr && size != 0)) {
    return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  }
  if (!running_) return VELMORA_APP_ERROR_GONE;
  std::weak_ptr<EngineCore> weak = weak_from_this();
  std::vector<uint8_t> bytes(data, data + size);
  const uint64_t id = tasks_.post(
      [weak, name = std::string(channel), bytes = std::move(bytes), reply, userData] {
        if (auto core = weak.lock()) core->deliverToHost(name, bytes, reply, userData);
      },
      0);
  return id != 0 ? VELMORA_APP_OK : VELMORA_APP_ERROR_GONE;
}

void EngineCore::deliverToHost(const std::string& channel, const std::vector<uint8_t>& data,
                               ReplyFn reply, void* userData) {
  auto it = hostHandlers_.find(channel);
  if (it == hostHandlers_.end()) {
    // An unhandled channel still answers, with an empty reply, so the sender's reply callback runs
    // once.
    if (reply != nullptr) postReply(reply, userData, {});
    return;
  }
  // The slot goes to the handler, and only respond frees it.
  VelmoraResponseHandle* response = nullptr;
  if (reply != nullptr) {
    response = new VelmoraResponseHandle();
    response->core = weak_from_this();
    response->callback = reply;
    response->userData = userData;
  }
  // The handler is copied out of the map, so a callback that changes or removes its own
  // registration does not invalidate what is being called.
  const HostHandler handler = it->second;
  traceMessage("to the host", channel);
  // The messenger reference handed to the host is this instance's address.
  handler.callback(reinterpret_cast<VelmoraMessengerRef>(this), channel.c_str(), data.data(),
                   data.size(), response, handler.userData);
  traceMessage("handled by the host", channel);
}

void EngineCore::deliverToApp(const std::string& channel, const std::vector<uint8_t>& data,
                              ReplyFn reply, void* userData) {
  auto it = appHandlers_.find(channel);
  if (it == appHandlers_.end()) {
    if (reply != nullptr) postReply(reply, userData, {});
    return;
  }
  VelmoraAppResponse* response = nullptr;
  if (reply != nullptr) {
    response = new VelmoraAppResponse();
    response->core = weak_from_this();
    response->callback = reply;
    response->userData = userData;
  }
  const AppHandler handler = it->second;
  traceMessage("to the program", channel);
  handler.handler(channel.c_str(), data.data(), data.size(), response, handler.userData);
  traceMessage("handled by the program", channel);
}

void EngineCore::postReply(ReplyFn reply, void* userData, std::vector<uint8_t> data) {
  std::weak_ptr<EngineCore> weak = weak_from_this();
  tasks_.post(
      [weak, reply, userData, bytes = std::move(data)] {
        // Replies that come due after shutdown are dropped without calling back.
        if (auto core = weak.lock(); core && core->running_) {
          trace::mark("engine: reply");
          reply(bytes.data(), bytes.size(), userData);
          trace::mark("engine: reply handled");
        }
      },
      0);
}

int EngineCore::respond(ResponseSlot* slot, const uint8_t* data, size_t size) {
  if (slot == nullptr || (data == nullptr && size != 0)) {
    return VELMORA_ENGINE_ERROR_INVALID_ARGUMENT;
  }
  // From here on the slot is freed on every path, including the GONE return.
  std::unique_ptr<ResponseSlot> owned(slot);
  std::shared_ptr<EngineCore> core = owned->core.lock();
  if (!core || !core->running_) return VELMORA_ENGINE_ERROR_GONE;
  core->postReply(owned->callback, owned->userData, std::vector<uint8_t>(data, data + size));
  return VELMORA_ENGINE_OK;
}

// ---- tasks, shutdown, view ----

uint64_t EngineCore::postTask(VelmoraAppTask task, void* userData, uint32_t delayMs) {
  if (task == nullptr) return 0;
  std::weak_ptr<EngineCore> weak = weak_from_this();
  return tasks_.post(
      [weak, task, userData] {
        // The task is skipped when the instance is gone or stopped. Returns 0 for a null task or
        // when the queue refuses the post.
        if (auto core = weak.lock(); core && core->running_) task(userData);
      },
      delayMs);
}

int EngineCore::cancelTask(uint64_t id) {
  // An id the queue cannot cancel, for example one that has already run, is reported as an invalid
  // argument.
  return tasks_.cancel(id) ? VELMORA_APP_OK : VELMORA_APP_ERROR_INVALID_ARGUMENT;
}

int EngineCore::setShutdownHandler(VelmoraAppTask handler, void* userData) {
  if (!running_) return VELMORA_APP_ERROR_GONE;
  // Only one shutdown handler is kept. A later call replaces it, and null removes it.
  shutdownHandler_ = handler;
  shutdownData_ = userData;
  return VELMORA_APP_OK;
}

int EngineCore::setBackgroundColor(uint32_t argb) {
  if (!running_) return VELMORA_APP_ERROR_GONE;
  view_.setBackground(argb);
  return VELMORA_APP_OK;
}

void EngineCore::reloadSystemFonts() {
  // Only reloads that succeed are counted.
  if (fonts_.reload()) ++fontReloads_;
}

}  // namespace velmora::engine
