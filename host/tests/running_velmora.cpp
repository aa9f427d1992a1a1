/*
 * Starts and supervises velmora.exe processes for desktop tests. VelmoraCopy fills a temporary
 * folder with the program, its two DLLs and a UI program, and reads back the probe's log files.
 * RunningVelmora launches a process with a rewritten environment, which for a copy adds the
 * probe's script and log paths. It finds the process's windows by the engine window class and by
 * matching the owning process id. Window lookups poll through probe::pumpUntil, so this thread's
 * messages keep flowing while it waits. The destructor ends a live process and closes the handle
 * it holds; a move nulls the source's handle.
 */
#include "running_velmora.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/text_util.h"

namespace velmora::host::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Command id posted as WM_COMMAND to the panel to ask for the tray menu's exit; both the
// destructor and exitThroughTray post it.
constexpr WPARAM kTrayExit = 410;

// Compares the strings without regard to letter case, using towupper on each character; strings of
// different lengths are unequal because std::equal is given both ends.
bool sameName(const std::wstring& a, const std::wstring& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// This process's environment with the variables set or replaced, as CreateProcessW takes it.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::wstring> entries;
  wchar_t* strings = GetEnvironmentStringsW();
  // GetEnvironmentStringsW returns NUL-terminated entries back to back, ended by an empty entry;
  // stepping by wcslen + 1 walks them until that empty one.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    entries.emplace_back(entry);
  }
  // The entries were already copied into owned strings, so the platform's block can be released
  // before any edits.
  FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : changes) {
    const std::wstring wideName = utf8ToUtf16(name);
    // Any existing entry with the same name, in any letter case, is dropped before the new one is
    // appended, so a change replaces instead of duplicating; a name listed twice in changes ends
    // up with its last value.
    std::erase_if(entries, [&](const std::wstring& entry) {
      // Entries such as "=C:=C:\" start with '=': their name is up to the second one.
      const size_t equals = entry.find(L'=', 1);
      return equals != std::wstring::npos && sameName(entry.substr(0, equals), wideName);
    });
    entries.push_back(wideName + L"=" + utf8ToUtf16(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  // Each entry is followed by its own NUL and one more NUL ends the block; for the single entry
  // A=1 the block is A=1\0\0.
  return block + L'\0';
}

// Gives the exit code only when the process ended within timeout; a null handle, a timeout and a
// failed wait all give nullopt.
std::optional<DWORD> waitFor(HANDLE process, std::chrono::milliseconds timeout) {
  if (process == nullptr ||
      WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

// The id of the process that created window; callers compare it with an instance's id so that a
// window with the same title from another instance is ignored.
DWORD ownerOf(HWND window) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  return owner;
}

}  // namespace

std::string outputFolder() {
  std::string folder = probe::programFolder();
  const std::string probeFolder = "\\probe\\";
  if (folder.size() > probeFolder.size() &&
      folder.compare(folder.size() - probeFolder.size(), probeFolder.size(), probeFolder) == 0) {
    folder.resize(folder.size() - probeFolder.size() + 1);
  }
  return folder;
}

// Copies the executable and its two DLLs, then the UI. For the probe UI only data\app.so comes
// from the probe's folder; for the shipped UI the whole data folder is copied recursively.
// Failures go through EXPECT, so they are recorded with their message while the setup carries on.
VelmoraCopy::VelmoraCopy(const CopyOptions& options) {
  const fs::path from(utf8ToUtf16(outputFolder()));
  const fs::path to(utf8ToUtf16(folder()));
  std::error_code error;
  for (const wchar_t* name : {L"velmora.exe", L"common.dll", L"engine.dll"}) {
    EXPECT_TRUE(fs::copy_file(from / name, to / name, error))
        << utf16ToUtf8(name) << ": " << error.message();
  }
  if (options.ui == Ui::kProbe) {
    // The data folder is made first because copy_file does not create the destination's parent
    // folder.
    fs::create_directory(to / L"data", error);
    EXPECT_TRUE(
        fs::copy_file(from / L"probe" / L"data" / L"app.so", to / L"data" / L"app.so", error))
        << "the probe UI program: " << error.message();
  } else {
    fs::copy(from / L"data", to / L"data", fs::copy_options::recursive, error);
    EXPECT_FALSE(error) << "the shipped UI program: " << error.message();
  }
  // The user.data folder is what makes the copy portable; the .flag file inside it is written only
  // when pastFirstRun is also set.
  if (options.portable) {
    fs::create_directory(to / L"user.data", error);
    if (options.pastFirstRun) probe::writeFile(data() + "\\.flag", "");
  }
}

// The panel's script goes to script.txt and each kind's script to script.txt.<kind>; for example,
// kind about goes to script.txt.about.
void VelmoraCopy::scripts(const std::string& primary,
                          const std::map<std::string, std::string>& kinds) const {
  probe::writeFile(script(), primary);
  for (const auto& [kind, text] : kinds) probe::writeFile(script() + "." + kind, text);
}

void VelmoraCopy::writeSettings(const std::string& text) const {
  probe::writeFile(data() + "\\settings.ini", text);
}

// An empty kind reads probe.log; any other kind reads probe.log.<kind>.
std::vector<std::string> VelmoraCopy::lines(const std::string& kind) const {
  return probe::readLines(kind.empty() ? log() : log() + "." + kind);
}

// The whole log is re-read on every poll, so a matching line written at any point before the
// timeout counts.
bool VelmoraCopy::waitFor(const std::string& line, const std::string& kind,
                          std::chrono::milliseconds timeout) const {
  return probe::pumpUntil([&] { return probe::hasLine(lines(kind), line); }, timeout);
}

// The command line starts with the quoted path so that a path with spaces stays one argument, and
// the arguments follow after one space. If the start fails, process_ stays null and started() is
// false; nothing is reported.
RunningVelmora::RunningVelmora(const std::string& exe, StartOptions options)
    : exe_(utf8ToUtf16(exe)), atEnd_(options.atEnd) {
  std::wstring line = L"\"" + exe_ + L"\"";
  if (!options.arguments.empty()) line += L" " + options.arguments;
  std::wstring environment = environmentBlock(options.environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CREATE_UNICODE_ENVIRONMENT is needed because the block is UTF-16. line.data() is passed
  // because CreateProcessW may write into the command-line buffer.
  if (CreateProcessW(exe_.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), nullptr, &startup, &info)) {
    // Only the process handle is kept, for waiting and termination; the thread handle is closed at
    // once.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
  }
}

namespace {
// The probe's variables are appended after the caller's own. Because environmentBlock applies
// changes in order, they override any caller value with the same name.
StartOptions withProbe(const VelmoraCopy& copy, StartOptions options) {
  options.environment.emplace_back("VELMORA_PROBE_SCRIPT", copy.script());
  options.environment.emplace_back("VELMORA_PROBE_LOG", copy.log());
  return options;
}
}  // namespace

RunningVelmora::RunningVelmora(const VelmoraCopy& copy, StartOptions options)
    : RunningVelmora(copy.exe(), withProbe(copy, std::move(options))) {}

// Adopts a handle that successorOf has already opened.
RunningVelmora::RunningVelmora(std::wstring exe, HANDLE process, DWORD id, AtEnd atEnd)
    : exe_(std::move(exe)), process_(process), id_(id), atEnd_(atEnd) {}

// The source's handle is nulled so its destructor returns at once and only the new object closes
// the handle.
RunningVelmora::RunningVelmora(RunningVelmora&& other) noexcept
    : exe_(std::move(other.exe_)),
      process_(std::exchange(other.process_, nullptr)),
      id_(other.id_),
      atEnd_(other.atEnd_) {}

// For a live process with kTrayExit, posts the exit command to its panel (only if that panel
// belongs to this id) and waits up to 10 s. If the process is still running, or the mode is kKill,
// it is terminated with exit code 99 and given up to 5 s to end.
RunningVelmora::~RunningVelmora() {
  if (process_ == nullptr) return;
  if (running()) {
    if (atEnd_ == AtEnd::kTrayExit) {
      if (HWND window = FindWindowW(L"ENGINE_HOST_WINDOW", exe_.c_str());
          window != nullptr && ownerOf(window) == id_) {
        PostMessageW(window, WM_COMMAND, kTrayExit, 0);
        WaitForSingleObject(process_, 10000);
      }
    }
    if (running()) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
  }
  CloseHandle(process_);
}

// Polls for up to 30 s for a panel titled with exe whose owner differs from before. It then opens
// that process with rights to wait on it, read its exit code and terminate it. If none appears or
// OpenProcess fails, the result has a null handle and id 0, so started() is false.
RunningVelmora RunningVelmora::successorOf(const std::string& exe, DWORD before, AtEnd atEnd) {
  const std::wstring path = utf8ToUtf16(exe);
  DWORD id = 0;
  probe::pumpUntil(
      [&] {
        const HWND window = FindWindowW(L"ENGINE_HOST_WINDOW", path.c_str());
        id = window != nullptr ? ownerOf(window) : 0;
        return id != 0 && id != before;
      },
      30s);
  HANDLE process = nullptr;
  // Checked again because polling may have timed out while the last window seen still belonged to
  // before.
  if (id != 0 && id != before) {
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
  }
  return RunningVelmora(path, process, process != nullptr ? id : 0, atEnd);
}

// A 0 ms wait returns WAIT_TIMEOUT only while the process has not ended.
bool RunningVelmora::running() const {
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> RunningVelmora::wait(std::chrono::milliseconds timeout) const {
  return waitFor(process_, timeout);
}

// A window owned by another process is discarded. Polling stops early once the process has ended,
// so a crashed instance returns null at once instead of after the full timeout.
HWND RunningVelmora::primary(std::chrono::milliseconds timeout) const {
  HWND window = nullptr;
  probe::pumpUntil(
      [&] {
        window = FindWindowW(L"ENGINE_HOST_WINDOW", exe_.c_str());
        if (window != nullptr && ownerOf(window) != id_) window = nullptr;
        return window != nullptr || !running();
      },
      timeout);
  return window;
}

// Enumerates all top-level windows and keeps those of this process that have the engine class and
// an empty title; the search state reaches the callback through LPARAM.
std::vector<HWND> RunningVelmora::secondaries() const {
  struct Search {
    DWORD id;
    std::vector<HWND> found;
  } search{id_, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (ownerOf(window) == s->id && wcscmp(name, L"ENGINE_HOST_WINDOW") == 0 &&
            GetWindowTextLengthW(window) == 0) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls secondaries() for up to 20 s. When several unknown windows exist, the last one in
// enumeration order is returned.
HWND RunningVelmora::newSecondary(const std::vector<HWND>& known) const {
  HWND found = nullptr;
  probe::pumpUntil(
      [&] {
        for (HWND window : secondaries()) {
          if (std::find(known.begin(), known.end(), window) == known.end()) found = window;
        }
        return found != nullptr;
      },
      20s);
  return found;
}

// WM_NULL does nothing, but SendMessageTimeoutW returns only after the panel's thread has handled
// it, so returning means that thread's loop is pumping. It gives up after 10 s and does nothing
// when no panel is found.
void RunningVelmora::waitForMessageLoop() const {
  DWORD_PTR result = 0;
  if (HWND window = primary()) {
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
  }
}

std::optional<DWORD> RunningVelmora::exitThroughTray() const {
  HWND window = primary();
  // With no panel after primary()'s 30 s, this only checks, with a 0 ms wait, whether the process
  // has already ended.
  if (window == nullptr) return wait(0ms);
  PostMessageW(window, WM_COMMAND, kTrayExit, 0);
  return wait(15s);
}

}  // namespace velmora::host::test
