// A restart that really starts the program again.
//
// RegisterApplicationRestart alone only restarts after a crash, a hang or an update by the
// restart manager. So a restart is two steps: the window registers (restartAfterQuit) and notes
// that a relaunch is due; the entry routine, after its tear-down has released the single-instance
// mutex, calls relaunchCurrentProgram(), so the new instance does not meet the old one.
#pragma once

#include <string>

namespace velmora::host {

// Registers the process for restart by the system (no command line, no restart flags).
bool registerForRestart();

// Starts `program` with the full command line `commandLine` (program name first); true when
// the system reports the start.
bool relaunchProgram(const std::wstring& program, const std::wstring& commandLine);

// relaunchProgram with the running executable and its own command line.
bool relaunchCurrentProgram();

}  // namespace velmora::host
