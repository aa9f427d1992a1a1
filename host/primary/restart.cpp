/*
 * Relaunches this executable and lets the new instance wait for the old one to end. The parent
 * sets an environment variable to its own process id only around CreateProcessW, so the child
 * inherits it and the parent keeps no trace of it. The child reads the id, clears the variable and
 * waits on that process.
 */
#include "primary/restart.h"

#include <windows.h>

#include <string>

#include "core/module_path.h"

namespace velmora::host {
namespace {

constexpr wchar_t kPredecessorVariable[] = L"VELMORA_RELAUNCHED_BY";
constexpr DWORD kPredecessorWaitMs = 30000;

}  // namespace

bool relaunchAfterExit() {
  const std::wstring exe = executablePath();
  if (exe.empty()) return false;
  std::wstring commandLine = GetCommandLineW();
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  SetEnvironmentVariableW(kPredecessorVariable, pid.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &process) != FALSE;
  // Cleared right after the launch, so processes this instance starts later are not taken for
  // relaunched ones.
  SetEnvironmentVariableW(kPredecessorVariable, nullptr);
  if (started) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return started;
}

void waitForRelaunchingInstance() {
  wchar_t buffer[32] = {};
  const DWORD length = GetEnvironmentVariableW(kPredecessorVariable, buffer, 32);
  // Zero means the variable is unset. A length of 32 or more means the value did not fit the
  // buffer. Both cases count as a normal start.
  if (length == 0 || length >= 32) return;
  // Not handed on to processes this instance starts.
  SetEnvironmentVariableW(kPredecessorVariable, nullptr);
  const DWORD pid = static_cast<DWORD>(wcstoul(buffer, nullptr, 10));
  if (pid == 0 || pid == GetCurrentProcessId()) return;
  if (HANDLE predecessor = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
    WaitForSingleObject(predecessor, kPredecessorWaitMs);
    CloseHandle(predecessor);
  }
}

}  // namespace velmora::host
