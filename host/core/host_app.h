#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foreground_hook.h"
#include "host_config.h"

namespace velmora::host {

// What the entry routine needs of the primary window object.
class HostPrimaryWindow : public ForegroundTarget {
 public:
  virtual ~HostPrimaryWindow() = default;
  // Creates the native window and whatever it hosts; false when that fails.
  virtual bool create(const std::wstring& title) = 0;
  // The window whose destruction ends the message loop.
  virtual void setQuitOnClose(bool quit) = 0;
  // Opens the first-run guide; `completion` runs once the guide window has been destroyed.
  virtual void openGuideWindow(std::function<void()> completion) = 0;
};

using PrimaryWindowFactory = std::function<std::unique_ptr<HostPrimaryWindow>(
    const HostConfig& config, std::vector<std::string> entryArguments)>;

// The whole life of the process: the single-instance check, start-up, the message loop and the
// tear-down. Returns the exit code: 1 when another instance runs or the primary window cannot be
// created, else 0.
// `resyncEngineStreams` (may be null) lets the UI engine take up the debug console's streams.
int runHost(HINSTANCE instance, const wchar_t* commandLine, const PrimaryWindowFactory& factory,
            void (*resyncEngineStreams)() = nullptr);

// Asks the running instance to show its panel: posts the activation message to the top-level
// window titled with this executable's full path, when there is one.
void activateRunningInstance();

}  // namespace velmora::host
