// The URL-launcher plug-in: opens web addresses and local paths with the shell for the program.
#pragma once

#include <string_view>

namespace velmora::engine {

class EngineCore;

inline constexpr char kUrlLauncherChannel[] = "velmora/url_launcher";

// What a launch of `target` would open; kRefused for everything the launcher does not open:
// only http and https addresses, file: URLs and absolute local paths that exist.
enum class LaunchKind { kRefused, kWebAddress, kLocalPath };
LaunchKind classifyLaunchTarget(std::string_view target);

// Opens the target with the shell; false when it is refused or the shell fails.
bool launchTarget(std::string_view target);

// Answers the channel's method calls on the instance.
int registerUrlLauncher(EngineCore& core);

}  // namespace velmora::engine
