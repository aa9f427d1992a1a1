// The one way desktop tests start the real velmora.exe: a portable copy of the program in a
// folder of its own (VelmoraCopy) and a started instance of it or of any program path
// (RunningVelmora), with the panel, the secondary windows and the exit as the tests see them.
#pragma once

#include <windows.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "probe_fixture.h"

namespace velmora::host::test {

// The build's output folder (velmora.exe, its DLLs, data\ of the shipped UI), with a trailing
// backslash: the test program's folder, or the one above when it runs from the probe's folder.
std::string outputFolder();

// Which UI program the copy's data\app.so is.
enum class Ui {
  kProbe,    // the scripted probe: logs what it sees, runs "script.txt" (and .<kind> per window)
  kShipped,  // the shipped pages with their assets, as a user installs them
};

struct CopyOptions {
  Ui ui = Ui::kProbe;
  // A user.data folder beside the program makes it run portable; without one it uses the
  // roaming data folder of the user.
  bool portable = true;
  // user.data\.flag is there: no first-run guide keeps the panel shut.
  bool pastFirstRun = true;
};

// A copy of the installed program in a fresh temporary folder, removed at the end.
class VelmoraCopy {
 public:
  explicit VelmoraCopy(const CopyOptions& options = {});
  VelmoraCopy(const VelmoraCopy&) = delete;
  VelmoraCopy& operator=(const VelmoraCopy&) = delete;

  // Paths are UTF-8 with backslashes.
  const std::string& folder() const { return folder_.path(); }
  std::string file(const std::string& name) const { return folder_.file(name); }
  std::string exe() const { return file("velmora.exe"); }
  std::string data() const { return file("user.data"); }
  std::string database() const { return file("user.data\\pasteboard.db"); }
  std::string script() const { return file("script.txt"); }
  std::string log() const { return file("probe.log"); }

  // The probe's scripts: the panel's, and one per window kind ("guide", "about", ...).
  void scripts(const std::string& primary,
               const std::map<std::string, std::string>& kinds = {}) const;
  void writeSettings(const std::string& text) const;
  // The probe's log of the panel, or of a window kind.
  std::vector<std::string> lines(const std::string& kind = "") const;
  // Waits, pumping this thread's messages, until the log has the line.
  bool waitFor(const std::string& line, const std::string& kind = "",
               std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  probe::TempFolder folder_;
};

// What the destructor does with an instance that is still running.
enum class AtEnd {
  kTrayExit,  // the tray menu's exit (a clean shutdown), then a kill if it stays 10 s
  kKill,      // a kill at once
};

struct StartOptions {
  std::wstring arguments;  // after the quoted program path
  // Set for the started program only (and so for an instance it relaunches).
  std::vector<std::pair<std::string, std::string>> environment;
  AtEnd atEnd = AtEnd::kTrayExit;
};

class RunningVelmora {
 public:
  // Starts the program at `exe` (UTF-8).
  explicit RunningVelmora(const std::string& exe, StartOptions options = {});
  // Starts the copy with its probe script and log.
  explicit RunningVelmora(const VelmoraCopy& copy, StartOptions options = {});
  ~RunningVelmora();
  RunningVelmora(RunningVelmora&& other) noexcept;
  RunningVelmora& operator=(RunningVelmora&&) = delete;
  RunningVelmora(const RunningVelmora&) = delete;
  RunningVelmora& operator=(const RunningVelmora&) = delete;

  // The instance of `exe` that now owns its panel (one a restart or an update started), waited
  // for up to 30 s; not started() when no other instance than `before` shows up.
  static RunningVelmora successorOf(const std::string& exe, DWORD before,
                                    AtEnd atEnd = AtEnd::kTrayExit);

  bool started() const { return process_ != nullptr; }
  DWORD id() const { return id_; }
  bool running() const;
  // The exit code, or nothing when the process is still running after `timeout`.
  std::optional<DWORD> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  // The panel: the engine window titled with the program's path; waits up to `timeout` for it
  // while pumping this thread's messages. Null when the process ended first.
  HWND primary(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // The process's engine windows other than the panel (their title is empty): the guide, about,
  // preference, editor windows.
  std::vector<HWND> secondaries() const;
  // Waits up to 20 s for a secondary window that is not in `known`; null when none came.
  HWND newSecondary(const std::vector<HWND>& known = {}) const;
  // Waits until the process answered a message sent to its panel: its message loop runs.
  void waitForMessageLoop() const;

  // Posts the tray menu's exit to the panel and waits for the end; the exit code, or nothing when
  // it did not end in 15 s.
  std::optional<DWORD> exitThroughTray() const;

 private:
  RunningVelmora(std::wstring exe, HANDLE process, DWORD id, AtEnd atEnd);

  std::wstring exe_;
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  AtEnd atEnd_ = AtEnd::kTrayExit;
};

}  // namespace velmora::host::test
