// The URL-launcher plug-in: opens web addresses and local paths with the shell for the program.
#pragma once

#include <string_view>

namespace velmora::engine {

class EngineCore;

inline constexpr char kUrlLauncherChannel[] = "velmora/url_launcher";

// What `target` names for the launcher: an http or https address, a local path (an absolute
// drive or UNC path, or a file: URL, that exists), or nothing it opens.
enum class LaunchKind { kRefused, kWebAddress, kLocalPath };
LaunchKind classifyLaunchTarget(std::string_view target);

// Opens the target with the shell when it is of the kind asked for; false when it is not, or the
// shell fails. "launch" opens web addresses only: addresses in copied content come from any
// program, and must never start a local program or open a share. Only a file card's own Open
// action asks for a local path ("openPath").
bool launchTarget(std::string_view target, LaunchKind wanted);

// Answers the channel's method calls on the instance.
int registerUrlLauncher(EngineCore& core);

}  // namespace velmora::engine
