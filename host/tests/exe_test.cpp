// Drives the real velmora.exe: single instance, data directory and first run, seen from outside
// the way a user's second start or a portable copy would see them.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include "core/data_paths.h"
#include "core/host_app.h"
#include "core/module_path.h"
#include "core/single_instance.h"
#include "core/text_util.h"
#include "running_velmora.h"
#include "temp_folder.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

using test::CopyOptions;
using test::RunningVelmora;
using test::VelmoraCopy;

// The test binary lies beside the built executable, so its own folder is where that executable is
// found.
std::wstring outFolder() {
  return executableFolder();
}

// A missing file counts as not hidden.
bool isHidden(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

// A one-pixel popup titled with the executable's path, for the second start to find and post its
// activation message to.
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
  // Owning the instance mutex makes the started process a second instance; if the mutex already
  // existed, a real instance is running and the test stops.
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  ASSERT_NE(mutex, nullptr);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "velmora is running";
  InstanceWindow first(exe);
  ASSERT_NE(first.window, nullptr);

  RunningVelmora second(utf16ToUtf8(exe));
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 1u);
  MSG message{};
  // The activation message must be waiting in this thread's queue for that window, with both
  // parameters zero.
  ASSERT_TRUE(PeekMessageW(&message, first.window, kActivateMessage, kActivateMessage, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(SecondInstance, EndsWithCode1WhileTheFirstHasNoWindowYet) {
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  ASSERT_NE(mutex, nullptr);
  // With the mutex held but no window, the second start still ends with code 1.
  RunningVelmora second(utf16ToUtf8(outFolder() + L"\\velmora.exe"));
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 1u);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(Executable, PortableCopyUsesUserDataAndRunsTheFirstRunOnce) {
  VelmoraCopy copy(CopyOptions{.pastFirstRun = false});
  const std::wstring data = utf8ToUtf16(copy.data());
  {
    RunningVelmora first(copy.exe());
    ASSERT_TRUE(first.started());
    const HWND primary = first.primary();
    ASSERT_NE(primary, nullptr) << "no primary window";
    first.waitForMessageLoop();
    EXPECT_TRUE(test::isDirectory(data + L"\\cards"));
    EXPECT_TRUE(test::exists(data + L"\\pasteboard.db"));

    // First run: the guide is open, the panel stays hidden, also when a second start asks.
    // The panel's engine may answer messages before the guide opens: wait for it.
    const HWND guide = first.newSecondary();
    ASSERT_NE(guide, nullptr) << "no guide on the first run";
    EXPECT_FALSE(IsWindowVisible(primary));
    RunningVelmora second(copy.exe());
    EXPECT_EQ(second.wait(), 1u);
    // Waits for the message loop again so the second start's request has been handled before
    // visibility is checked.
    first.waitForMessageLoop();
    EXPECT_FALSE(IsWindowVisible(primary));
    // The marker stays absent while the guide is open.
    EXPECT_FALSE(test::exists(data + L"\\.flag"));

    // Closing the guide completes the first run: marker created hidden, panel shown.
    PostMessageW(guide, WM_CLOSE, 0, 0);
    EXPECT_TRUE(test::waitUntil([&] { return IsWindowVisible(primary) != FALSE; }));
    EXPECT_TRUE(test::waitUntil([&] { return isHidden(data + L"\\.flag"); }));
    // Exiting through the tray must give code 0 before the next block starts the same copy.
    EXPECT_EQ(first.exitThroughTray(), 0u);
  }
  {
    RunningVelmora again(copy.exe());
    const HWND primary = again.primary();
    ASSERT_NE(primary, nullptr);
    again.waitForMessageLoop();
    // The marker from the first block makes this a normal start: no secondary window and a hidden
    // panel.
    EXPECT_TRUE(again.secondaries().empty()) << "guide opened again";
    EXPECT_FALSE(IsWindowVisible(primary));

    // Now a second start shows the running one's panel.
    RunningVelmora second(copy.exe());
    EXPECT_EQ(second.wait(), 1u);
    EXPECT_TRUE(test::waitUntil([&] { return IsWindowVisible(primary) != FALSE; }));
    EXPECT_EQ(again.exitThroughTray(), 0u);
  }
}

// Moves the user's roaming data folder aside for the test and puts it back afterwards.
class RoamingDataFolder {
 public:
  RoamingDataFolder() {
    wchar_t buffer[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE creates the roaming folder when needed; the data folder path is built
    // inside it.
    SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                     buffer);
    path = std::wstring(buffer) + L"\\Velmora.qbx";
    backup = path + L".test-backup-" + std::to_wstring(GetCurrentProcessId());
    // Fails when there is no data folder yet; moved then stays false and nothing is moved back.
    moved = MoveFileW(path.c_str(), backup.c_str());
  }
  ~RoamingDataFolder() {
    // Whatever the test created is removed before the saved folder returns.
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
  // A non-portable copy must ignore its own data folder and use the roaming one.
  VelmoraCopy copy(CopyOptions{.portable = false});
  // An .old folder beside the copy, holding a program file, must be deleted by the start.
  const std::wstring old = utf8ToUtf16(copy.file(".old"));
  test::makeDirectory(old);
  test::writeFile(old + L"\\velmora.exe", "replaced program");

  RunningVelmora process(copy.exe());
  ASSERT_NE(process.primary(), nullptr);
  process.waitForMessageLoop();
  EXPECT_FALSE(test::exists(old));
  EXPECT_FALSE(test::exists(utf8ToUtf16(copy.data())));
  EXPECT_TRUE(test::isDirectory(roaming.path + L"\\cards"));
  EXPECT_TRUE(test::exists(roaming.path + L"\\pasteboard.db"));
  EXPECT_NE(process.newSecondary(), nullptr) << "no guide on the first run";
  EXPECT_EQ(process.exitThroughTray(), 0u);
  // Ended before the guide finished: the next start is a first run again.
  EXPECT_FALSE(test::exists(roaming.path + L"\\.flag"));
}

// The entry routine with a primary window that only records what it sees.
struct Observed {
  std::wstring title;
  std::vector<std::string> arguments;
  uint64_t database = 0;
  // Whether this window was the published primary window when the guide was opened.
  bool published = false;
  // Set only on a first run; calling it later completes that first run.
  std::function<void()> guideCompletion;
  bool databaseOpenAtDestruction = false;
  bool mutexHeldAtDestruction = false;
};

// Records what the entry routine hands its primary window, and its destructor samples the database
// and the mutex, so the test can check the tear-down order.
class RecordingPrimaryWindow final : public HostPrimaryWindow {
 public:
  RecordingPrimaryWindow(Observed& observed, bool createSucceeds, const HostConfig& config,
                         std::vector<std::string> arguments)
      : observed_(observed), createSucceeds_(createSucceeds) {
    observed_.arguments = std::move(arguments);
    observed_.database = config.database;
  }
  ~RecordingPrimaryWindow() override {
    // Counts as still open when open_database(nullptr) returns the same handle the window was
    // given.
    observed_.databaseOpenAtDestruction =
        observed_.database != 0 && open_database(nullptr) == observed_.database;
    // Opening the named mutex succeeds only while it exists, so this tells whether the instance
    // mutex still stands.
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutexName);
    observed_.mutexHeldAtDestruction = mutex != nullptr;
    if (mutex != nullptr) CloseHandle(mutex);
  }
  bool create(const std::wstring& title) override {
    observed_.title = title;
    // The quit message ends the message loop right after creation, so runHost returns without user
    // input.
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
  // The quoted part of the command line must arrive as one argument, "two three".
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
  // The window was destroyed while the database and the mutex still existed; the checks below show
  // both are gone after runHost.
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
  // Called after runHost has returned, the completion still writes the hidden marker into the
  // roaming folder.
  observed.guideCompletion();
  EXPECT_TRUE(isHidden(roaming.path + L"\\.flag"));
  Observed second;
  EXPECT_EQ(runRecorded(second, true), 0);
  // With the marker present, the second run opens no guide.
  EXPECT_FALSE(second.guideCompletion);
}

TEST(EntryRoutine, FailedPrimaryWindowEndsWithCode1AfterTheFullTearDown) {
  RoamingDataFolder roaming;
  Observed observed;
  // A failed create returns code 1, and the window is still destroyed while the database is open.
  EXPECT_EQ(runRecorded(observed, false), 1);
  EXPECT_FALSE(observed.guideCompletion);
  EXPECT_TRUE(observed.databaseOpenAtDestruction);
  EXPECT_EQ(open_database(nullptr), 0u);
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  // Creating the mutex without ERROR_ALREADY_EXISTS shows the host released it.
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(mutex);
}

TEST(EntryRoutine, LeavesComOnlyAfterItsOwnInitialisation) {
  RoamingDataFolder roaming;
  Observed observed;
  // Its own apartment is left again: a new initialisation afterwards is the first one.
  ASSERT_EQ(runRecorded(observed, true), 0);
  // S_OK, not S_FALSE, shows the host uninitialised the apartment after its own successful
  // initialisation.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();

  // A thread already in another apartment model: the host's initialisation fails, so it must not
  // leave the apartment that belongs to someone else.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  Observed again;
  EXPECT_EQ(runRecorded(again, true), 0);
  // S_FALSE means this thread is still in the multithreaded apartment, so the host left it alone;
  // the two CoUninitialize calls balance this test's two successful initialisations.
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
    // The entry count is the WORD at offset 4, after the reserved and type words.
    const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* entry = bytes + 6 + 14 * i;
      // A width byte of 0 stands for 256 pixels.
      sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
      // The bit count at offset 6 of each entry must be 32 for every size.
      EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 32) << group;
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 80, 96, 128, 256})) << group;
  }
  const wchar_t* name = nullptr;
  // With a buffer length of 0, LoadStringW returns a read-only pointer into the resource and its
  // length; the text is not null-terminated, so the length bounds it.
  const int length = LoadStringW(module, 200, reinterpret_cast<LPWSTR>(&name), 0);
  EXPECT_EQ(std::wstring(name, length), L"Orvane");
  const HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  // The manifest text is bounded by SizeofResource rather than by a terminator.
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  // Each listed text must appear somewhere in the manifest: the asInvoker level, per-monitor DPI
  // awareness and the two identifiers.
  for (const char* part :
       {"level=\"asInvoker\"", "PerMonitorV2", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace velmora::host
