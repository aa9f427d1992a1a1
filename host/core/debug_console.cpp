/*
 * Gives a debugged process without a parent console its own console and points standard output and
 * error at it.
 */
#include "debug_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace velmora::host {

void openDebugConsoleIfDebugging(void (*resyncEngineStreams)()) {
  // Attaching to the parent's console ends the work at once, and without a debugger no console is
  // opened.
  if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent()) return;
  if (!AllocConsole()) return;
  if (std::freopen("CONOUT$", "w", stdout) == nullptr) _dup2(_fileno(stdout), 1);
  if (std::freopen("CONOUT$", "w", stderr) == nullptr) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  if (resyncEngineStreams != nullptr) resyncEngineStreams();
}

}  // namespace velmora::host
