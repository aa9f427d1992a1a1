// Drives the real velmora.exe: single instance, data directory and first run, seen from outside
// the way a user's second start or a portable copy would see them.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include "core/data_paths.h"
#include "core/host_app.h"
#include "core/module_path.h"
#include "core/single_instance.h"
#include "temp_folder.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

using test::TempFolder;

std::wstring outFolder() {
  return executableFolder();
}

// A started velmora.exe; killed at the end if a test left it running.
class Process {
 public:
  explicit Process(const std::wstring& exe, const std::wstring& arguments = L"") {
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info_);
  }
  ~Process() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool started() const { return started_; }
  DWORD id() const { return info_.dwProcessId; }
  bool running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code, or nullopt when it did not end in time.
  std::optional<DWORD> wait(DWORD ms = 20000) const {
    if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

// The first-run guide: the engine window of `process` that is not the panel (the panel is titled
// with the executable's path, the guide has no title).
HWND guideOf(const Process& process) {
  struct Search {
    DWORD id;
    HWND found;
  } search{process.id(), nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner == s->id && wcscmp(name, L"ENGINE_HOST_WINDOW") == 0 &&
            GetWindowTextLengthW(window) == 0) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits until the process shows its primary window (titled with its path); null if it ended.
HWND waitForPrimary(const Process& process, const std::wstring& exe) {
  HWND window = nullptr;
  test::waitUntil([&] {
    window = FindWindowW(nullptr, exe.c_str());
    return window != nullptr || !process.running();
  });
  return window;
}

// After this returns, the process's message loop runs: it answered a sent message.
void waitForMessageLoop(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

// A portable copy of the program in a folder of its own.
struct Copy {
  TempFolder folder;
  std::wstring exe = folder / L"velmora.exe";
  Copy() {
    EXPECT_TRUE(CopyFileW((outFolder() + L"\\velmora.exe").c_str(), exe.c_str(), FALSE));
    EXPECT_TRUE(CopyFileW((outFolder() + L"\\common.dll").c_str(), (folder / L"common.dll").c_str(),
                          FALSE));
    EXPECT_TRUE(CopyFileW((outFolder() + L"\\engine.dll").c_str(), (folder / L"engine.dll").c_str(),
                          FALSE));
    // The panel's UI program: the probe, which only answers the channels.
    test::makeDirectory(folder / L"data");
    EXPECT_TRUE(CopyFileW((outFolder() + L"\\probe\\data\\app.so").c_str(),
                          (folder / L"data\\app.so").c_str(), FALSE));
  }
};

// Closing the panel only hides it; the tray menu's exit item ends the program.
void exitProgram(HWND primary) {
  PostMessageW(primary, WM_COMMAND, 410, 0);
}

bool isHidden(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

class InstanceWindow {
 public:
  explicit InstanceWindow(const std::wstring& title) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraTestFirstInstance";
    RegisterClassW(&windowClass);
    window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_POPUP, 0, 0, 1, 1,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~InstanceWindow() { DestroyWindow(window); }
  HWND window;
};

TEST(SecondInstance, PostsTheActivationMessageAndEndsWithCode1) {
  const std::wstring exe = outFolder() + L"\\velmora.exe";
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  ASSERT_NE(mutex, nullptr);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "velmora is running";
  InstanceWindow first(exe);
  ASSERT_NE(first.window, nullptr);

  Process second(exe);
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 1u);
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, first.window, kActivateMessage, kActivateMessage, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(SecondInstance, EndsWithCode1WhileTheFirstHasNoWindowYet) {
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  ASSERT_NE(mutex, nullptr);
  Process second(outFolder() + L"\\velmora.exe");
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 1u);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(Executable, PortableCopyUsesUserDataAndRunsTheFirstRunOnce) {
  Copy copy;
  const std::wstring data = copy.folder / L"user.data";
  test::makeDirectory(data);
  {
    Process first(copy.exe);
    ASSERT_TRUE(first.started());
    const HWND primary = waitForPrimary(first, copy.exe);
    ASSERT_NE(primary, nullptr) << "no primary window";
    waitForMessageLoop(primary);
    EXPECT_TRUE(test::isDirectory(data + L"\\cards"));
    EXPECT_TRUE(test::exists(data + L"\\pasteboard.db"));

    // First run: the guide is open, the panel stays hidden, also when a second start asks.
    // The panel's engine may answer messages before the guide opens: wait for it.
    HWND guide = nullptr;
    test::waitUntil([&] { return (guide = guideOf(first)) != nullptr; });
    ASSERT_NE(guide, nullptr) << "no guide on the first run";
    EXPECT_FALSE(IsWindowVisible(primary));
    Process second(copy.exe);
    EXPECT_EQ(second.wait(), 1u);
    waitForMessageLoop(primary);
    EXPECT_FALSE(IsWindowVisible(primary));
    EXPECT_FALSE(test::exists(data + L"\\.flag"));

    // Closing the guide completes the first run: marker created hidden, panel shown.
    PostMessageW(guide, WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::waitUntil([&] { return IsWindowVisible(primary) != FALSE; }));
    EXPECT_TRUE(test::waitUntil([&] { return isHidden(data + L"\\.flag"); }));

    exitProgram(primary);
    EXPECT_EQ(first.wait(), 0u);
  }
  {
    Process again(copy.exe);
    const HWND primary = waitForPrimary(again, copy.exe);
    ASSERT_NE(primary, nullptr);
    waitForMessageLoop(primary);
    EXPECT_EQ(guideOf(again), nullptr) << "guide opened again";
    EXPECT_FALSE(IsWindowVisible(primary));

    // Now a second start shows the running one's panel.
    Process second(copy.exe);
    EXPECT_EQ(second.wait(), 1u);
    EXPECT_TRUE(test::waitUntil([&] { return IsWindowVisible(primary) != FALSE; }));
    exitProgram(primary);
    EXPECT_EQ(again.wait(), 0u);
  }
}

// Moves the user's roaming data folder aside for the test and puts it back afterwards.
class RoamingDataFolder {
 public:
  RoamingDataFolder() {
    wchar_t buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                     buffer);
    path = std::wstring(buffer) + L"\\Velmora.qbx";
    backup = path + L".test-backup-" + std::to_wstring(GetCurrentProcessId());
    moved = MoveFileW(path.c_str(), backup.c_str());
  }
  ~RoamingDataFolder() {
    removeFolderTree(path);
    if (moved) MoveFileW(backup.c_str(), path.c_str());
  }
  std::wstring path;
  std::wstring backup;
  bool moved = false;
};

TEST(Executable, WithoutUserDataUsesTheRoamingFolderAndRemovesOld) {
  RoamingDataFolder roaming;
  ASSERT_FALSE(test::exists(roaming.path));
  Copy copy;
  const std::wstring old = copy.folder / L".old";
  test::makeDirectory(old);
  test::writeFile(old + L"\\velmora.exe", "replaced program");

  Process process(copy.exe);
  const HWND primary = waitForPrimary(process, copy.exe);
  ASSERT_NE(primary, nullptr);
  waitForMessageLoop(primary);
  EXPECT_FALSE(test::exists(old));
  EXPECT_FALSE(test::exists(copy.folder / L"user.data"));
  EXPECT_TRUE(test::isDirectory(roaming.path + L"\\cards"));
  EXPECT_TRUE(test::exists(roaming.path + L"\\pasteboard.db"));
  EXPECT_TRUE(test::waitUntil([&] { return guideOf(process) != nullptr; }));
  exitProgram(primary);
  EXPECT_EQ(process.wait(), 0u);
  // Ended before the guide finished: the next start is a first run again.
  EXPECT_FALSE(test::exists(roaming.path + L"\\.flag"));
}

// The entry routine with a primary window that only records what it sees.
struct Observed {
  std::wstring title;
  std::vector<std::string> arguments;
  uint64_t database = 0;
  bool published = false;
  std::function<void()> guideCompletion;
  bool databaseOpenAtDestruction = false;
  bool mutexHeldAtDestruction = false;
};

class RecordingPrimaryWindow final : public HostPrimaryWindow {
 public:
  RecordingPrimaryWindow(Observed& observed, bool createSucceeds, const HostConfig& config,
                         std::vector<std::string> arguments)
      : observed_(observed), createSucceeds_(createSucceeds) {
    observed_.arguments = std::move(arguments);
    observed_.database = config.database;
  }
  ~RecordingPrimaryWindow() override {
    observed_.databaseOpenAtDestruction =
        observed_.database != 0 && open_database(nullptr) == observed_.database;
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutexName);
    observed_.mutexHeldAtDestruction = mutex != nullptr;
    if (mutex != nullptr) CloseHandle(mutex);
  }
  bool create(const std::wstring& title) override {
    observed_.title = title;
    if (createSucceeds_) PostQuitMessage(0);  // the loop ends at once
    return createSucceeds_;
  }
  void setQuitOnClose(bool) override {}
  void openGuideWindow(std::function<void()> completion) override {
    observed_.published = publishedPrimaryWindow() == this;
    observed_.guideCompletion = std::move(completion);
  }
  void setLastForeground(HWND) override {}

 private:
  Observed& observed_;
  bool createSucceeds_;
};

int runRecorded(Observed& observed, bool createSucceeds) {
  // The real executable's resources give the display name.
  const HMODULE resources =
      LoadLibraryExW((outFolder() + L"\\velmora.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  const int code = runHost(resources, L"velmora.exe --one \"two three\"",
                           [&](const HostConfig& config, std::vector<std::string> arguments) {
                             return std::make_unique<RecordingPrimaryWindow>(
                                 observed, createSucceeds, config, std::move(arguments));
                           });
  FreeLibrary(resources);
  return code;
}

TEST(EntryRoutine, TearsDownWindowsBeforeTheDatabaseAndTheMutex) {
  RoamingDataFolder roaming;
  Observed observed;
  EXPECT_EQ(runRecorded(observed, true), 0);
  EXPECT_EQ(observed.title, L"Orvane");
  EXPECT_EQ(observed.arguments, (std::vector<std::string>{"--one", "two three"}));
  EXPECT_NE(observed.database, 0u);
  EXPECT_TRUE(observed.published);
  EXPECT_TRUE(observed.databaseOpenAtDestruction);
  EXPECT_TRUE(observed.mutexHeldAtDestruction);
  // Everything is released afterwards.
  EXPECT_EQ(open_database(nullptr), 0u);
  EXPECT_EQ(publishedPrimaryWindow(), nullptr);
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutexName);
  EXPECT_EQ(mutex, nullptr);
  if (mutex != nullptr) CloseHandle(mutex);

  // The guide's completion action creates the marker; the next start is no first run.
  ASSERT_TRUE(observed.guideCompletion);
  observed.guideCompletion();
  EXPECT_TRUE(isHidden(roaming.path + L"\\.flag"));
  Observed second;
  EXPECT_EQ(runRecorded(second, true), 0);
  EXPECT_FALSE(second.guideCompletion);
}

TEST(EntryRoutine, FailedPrimaryWindowEndsWithCode1AfterTheFullTearDown) {
  RoamingDataFolder roaming;
  Observed observed;
  EXPECT_EQ(runRecorded(observed, false), 1);
  EXPECT_FALSE(observed.guideCompletion);
  EXPECT_TRUE(observed.databaseOpenAtDestruction);
  EXPECT_EQ(open_database(nullptr), 0u);
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(mutex);
}

TEST(EntryRoutine, LeavesComOnlyAfterItsOwnInitialisation) {
  RoamingDataFolder roaming;
  Observed observed;
  // Its own apartment is left again: a new initialisation afterwards is the first one.
  ASSERT_EQ(runRecorded(observed, true), 0);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();

  // A thread already in another apartment model: the host's initialisation fails, so it must not
  // leave the apartment that belongs to someone else.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  Observed again;
  EXPECT_EQ(runRecorded(again, true), 0);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "apartment was left";
  CoUninitialize();
  CoUninitialize();
}

TEST(Executable, CarriesItsIconsNameAndManifest) {
  const HMODULE module = LoadLibraryExW((outFolder() + L"\\velmora.exe").c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // Group icon directory: reserved, type, count, then 14-byte entries (width, height, colours,
  // reserved, planes, bit count, bytes, id).
  for (const int group : {101, 102}) {
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(group), RT_GROUP_ICON);
    ASSERT_NE(resource, nullptr) << group;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* entry = bytes + 6 + 14 * i;
      sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
      EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 32) << group;
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256})) << group;
  }
  const wchar_t* name = nullptr;
  const int length = LoadStringW(module, 200, reinterpret_cast<LPWSTR>(&name), 0);
  EXPECT_EQ(std::wstring(name, length), L"Orvane");
  const HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  for (const char* part :
       {"level=\"asInvoker\"", "PerMonitorV2", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace velmora::host
