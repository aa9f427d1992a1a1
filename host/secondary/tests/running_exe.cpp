/*
 * Starts velmora.exe as a child of the test and finds its top-level windows of the engine class,
 * telling the panel (titled with the exe path) from secondary windows (untitled). The window
 * lookups poll through pumpUntil until a window appears or the wait runs out. started_ guards
 * every call: after a failed start, running is false, wait is empty and primary answers null at
 * once.
 */
#include "running_exe.h"

#include <algorithm>
#include <chrono>

#include "core/text_util.h"
#include "probe_fixture.h"

namespace velmora::host {

using namespace std::chrono_literals;

RunningExe::RunningExe(const std::string& exe,
                       const std::vector<std::pair<std::string, std::string>>& environment)
    : exe_(utf8ToUtf16(exe)) {
  for (const auto& [name, value] : environment) {
    // These are set in the test's own process, and the child inherits them because it gets no
    // environment block of its own. They stay set after the child starts.
    SetEnvironmentVariableW(utf8ToUtf16(name).c_str(), utf8ToUtf16(value).c_str());
  }
  // CreateProcessW may write into the command line, so it gets its own buffer. The quotes keep a
  // path with spaces as one argument.
  std::wstring line = L"\"" + exe_ + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  started_ = CreateProcessW(exe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info_) != FALSE;
}

RunningExe::~RunningExe() {
  if (!started_) return;
  if (running()) {
    // Exit code 99 tells a kill apart from the program's own exit. The 5 s wait lets the process
    // end before its handles close.
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool RunningExe::running() const {
  return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> RunningExe::wait() const {
  if (!started_ || WaitForSingleObject(info_.hProcess, 20000) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

HWND RunningExe::primary() const {
  HWND window = nullptr;
  probe::pumpUntil(
      [&] {
        window = FindWindowW(L"ENGINE_HOST_WINDOW", exe_.c_str());
        // A process that has exited ends the wait at once with null instead of using up the 30 s.
        return window != nullptr || !running();
      },
      30s);
  return window;
}

std::vector<HWND> RunningExe::secondaries() const {
  struct Search {
    DWORD id;
    std::vector<HWND> found;
  } search{info_.dwProcessId, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // An empty title excludes the panel. Returning TRUE keeps the enumeration going over every
        // top-level window.
        if (owner == s->id && wcscmp(name, L"ENGINE_HOST_WINDOW") == 0 &&
            GetWindowTextLengthW(window) == 0) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND RunningExe::newSecondary(const std::vector<HWND>& known) const {
  HWND found = nullptr;
  probe::pumpUntil(
      [&] {
        for (HWND window : secondaries()) {
          // When several windows are new in one pass, the last one listed is the one answered.
          if (std::find(known.begin(), known.end(), window) == known.end()) found = window;
        }
        return found != nullptr;
      },
      20s);
  return found;
}

}  // namespace velmora::host
