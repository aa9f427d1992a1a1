#pragma once

#include <memory>

#include "channel/binary_messenger.h"
#include "channel/url_launcher.h"
#include "channel/window_channels.h"
#include "channel/window_manager.h"
#include "ffi/common_library.h"
#include "ffi/symbol_lookup.h"

namespace velmora::app {

// The data bridge of one UI instance (one window): its storage binding and its channels. Every
// component of the instance reaches the same objects through it; nothing is shared between
// instances.
class DataBridge {
 public:
  explicit DataBridge(BinaryMessenger& messenger, SymbolLookup lookup = processSymbolLookup())
      : lookup_(std::move(lookup)), messenger_(&messenger), channels_(messenger) {}
  DataBridge(const DataBridge&) = delete;
  DataBridge& operator=(const DataBridge&) = delete;

  // The instance's one storage binding, made at its first use over the process's symbols.
  CommonLibrary& defaultCommonLibrary() {
    if (!library_) library_ = std::make_unique<CommonLibrary>(lookup_);
    return *library_;
  }
  bool hasCommonLibrary() const { return library_ != nullptr; }

  WindowChannels& channels() { return channels_; }
  // A client of the window channel; clients are interchangeable.
  WindowManager windowManager() { return WindowManager(channels_); }
  // Opens addresses and paths through the engine's launcher plug-in.
  UrlLauncher urlLauncher() const { return UrlLauncher(*messenger_); }

 private:
  SymbolLookup lookup_;
  BinaryMessenger* messenger_;
  WindowChannels channels_;
  std::unique_ptr<CommonLibrary> library_;
};

}  // namespace velmora::app
