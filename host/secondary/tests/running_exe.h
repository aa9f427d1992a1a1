// A running copy of velmora.exe as the desktop tests see it: its panel, its secondary windows and
// its exit. Killed at the end if the test left it running.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::host {

class RunningExe {
 public:
  // Starts `exe` (UTF-8) with these variables added to the test's environment.
  explicit RunningExe(const std::string& exe,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~RunningExe();
  RunningExe(const RunningExe&) = delete;
  RunningExe& operator=(const RunningExe&) = delete;

  bool running() const;
  // The exit code, or nothing when the process is still running after 20 s.
  std::optional<DWORD> wait() const;
  // The panel: the engine window titled with the program's path (waits up to 30 s for it).
  HWND primary() const;
  // The process's engine windows other than the panel (their title is empty).
  std::vector<HWND> secondaries() const;
  // Waits up to 20 s for a secondary window that is not in `known`.
  HWND newSecondary(const std::vector<HWND>& known) const;

 private:
  std::wstring exe_;
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

}  // namespace velmora::host
