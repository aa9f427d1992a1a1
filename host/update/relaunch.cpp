/*
 * Restart support: registerForRestart asks the system to restart the process, and relaunchProgram
 * starts a new process directly, closing both returned handles at once because nothing waits on
 * the child. relaunchCurrentProgram passes it the running executable's path and its own command
 * line.
 */
#include "relaunch.h"

#include <windows.h>

#include "core/module_path.h"

namespace velmora::host {

bool registerForRestart() {
  return SUCCEEDED(RegisterApplicationRestart(nullptr, 0));
}

bool relaunchProgram(const std::wstring& program, const std::wstring& commandLine) {
  std::wstring line = commandLine;  // CreateProcessW may write into it
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool relaunchCurrentProgram() {
  const std::wstring program = executablePath();
  if (program.empty()) return false;
  return relaunchProgram(program, GetCommandLineW());
}

}  // namespace velmora::host
