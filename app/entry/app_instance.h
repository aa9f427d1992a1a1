#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/engine_messenger.h"
#include "hook/data_bridge.h"
#include "velmora/engine/app_entry.h"

namespace velmora::app {

// Everything one window's copy of the UI program owns, hung off the engine instance: its entry
// arguments, its messenger and its data bridge. The engine's shutdown handler frees it.
class AppInstance {
 public:
  explicit AppInstance(const VelmoraAppContext& context);
  ~AppInstance();
  AppInstance(const AppInstance&) = delete;
  AppInstance& operator=(const AppInstance&) = delete;

  const VelmoraAppContext& context() const { return *context_; }
  const std::vector<std::string>& arguments() const { return arguments_; }
  DataBridge& bridge() { return bridge_; }

  // Keeps a part of the program (pages, a driver) until shutdown; parts are released in reverse
  // order, before the bridge they use.
  void keep(std::shared_ptr<void> part) { parts_.push_back(std::move(part)); }

 private:
  const VelmoraAppContext* context_;
  std::vector<std::string> arguments_;
  EngineMessenger messenger_;
  DataBridge bridge_;
  std::vector<std::shared_ptr<void>> parts_;
};

// Checks the engine's context, makes the instance and registers its release at shutdown. Null
// when the context is older than this program or lacks a messenger function, or when the
// instance cannot be made; never throws.
AppInstance* startAppInstance(const VelmoraAppContext* context);

}  // namespace velmora::app
