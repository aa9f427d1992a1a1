#pragma once

namespace velmora::host {

// Under a debugger without a parent console, opens a console and points standard output and
// standard error at it; `resyncEngineStreams` (may be null) then lets the UI engine pick up the
// new streams. Gives up silently when no console can be allocated.
void openDebugConsoleIfDebugging(void (*resyncEngineStreams)());

}  // namespace velmora::host
