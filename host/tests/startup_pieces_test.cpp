/*
 * Tests the start-up helpers one at a time: splitting the command line into UTF-8 arguments,
 * choosing and creating the data folders, the hidden first-run marker, and the foreground hook
 * that records the paste target. The folder tests use temporary folders for both the executable's
 * location and the roaming location. The hook test creates its own hidden windows.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/data_paths.h"
#include "core/first_run.h"
#include "core/foreground_hook.h"
#include "core/text_util.h"
#include "temp_folder.h"

namespace velmora::host {
namespace {

using test::TempFolder;

// The program path is dropped, even when quoted and containing a space. Quoted arguments keep
// their spaces, each argument comes back as UTF-8, and a bare program name or a null line gives no
// arguments.
TEST(CommandLine, ArgumentsAfterTheProgramInOrder) {
  EXPECT_EQ(entryArgumentsFromCommandLine(L"\"C:\\a b\\velmora.exe\" one \"two three\" \u526a"),
            (std::vector<std::string>{"one", "two three", "\xE5\x89\xAA"}));
  EXPECT_TRUE(entryArgumentsFromCommandLine(L"velmora.exe").empty());
  EXPECT_TRUE(entryArgumentsFromCommandLine(nullptr).empty());
}

// The broken argument keeps its place as an empty string, so the arguments after it keep their
// indexes.
TEST(CommandLine, InvalidUtf16ArgumentBecomesEmptyInItsPlace) {
  std::wstring line = L"velmora.exe first ";
  line.push_back(static_cast<wchar_t>(0xD800));  // a lone high surrogate
  line += L"x last";
  EXPECT_EQ(entryArgumentsFromCommandLine(line.c_str()),
            (std::vector<std::string>{"first", "", "last"}));
}

// Each test resolves against its own executable and roaming folders; when no first run is
// reported, flagPath is left as it was.
class DataFolders : public testing::Test {
 protected:
  TempFolder exe;
  TempFolder roaming;
  HostConfig config;
  std::wstring flagPath;

  bool resolve() { return resolveDataFolders(exe.path(), roaming.path(), config, flagPath); }
  // Checks every path derived from one data directory, and that the cards folder really exists.
  void expectDataDirectory(const std::wstring& directory) {
    EXPECT_EQ(config.dataDirectory, utf16ToUtf8(directory));
    EXPECT_EQ(config.settingsPath, directory + L"\\settings.ini");
    EXPECT_EQ(config.cardsDirectory, utf16ToUtf8(directory + L"\\cards"));
    EXPECT_TRUE(test::isDirectory(directory + L"\\cards"));
    EXPECT_EQ(config.database, 0u);  // opened only by the start-up form
  }
};

// An existing user.data folder beside the executable takes precedence, and no roaming folder is
// created.
TEST_F(DataFolders, PortableFolderBesideTheExecutable) {
  test::makeDirectory(exe / L"user.data");
  EXPECT_TRUE(resolve());
  EXPECT_TRUE(config.exeFolderWritable);
  expectDataDirectory(exe / L"user.data");
  EXPECT_EQ(flagPath, exe / L"user.data\\.flag");
  EXPECT_FALSE(test::exists(roaming / L"Velmora.qbx"));
}

// Without a portable folder, Velmora.qbx under roaming is created and used. Once the marker
// exists, a second resolution reports no first run but yields the same directory.
TEST_F(DataFolders, RoamingFolderCreatedWithoutPortableFolder) {
  EXPECT_TRUE(resolve());
  EXPECT_TRUE(config.exeFolderWritable);
  expectDataDirectory(roaming / L"Velmora.qbx");
  EXPECT_EQ(flagPath, roaming / L"Velmora.qbx\\.flag");
  // An existing roaming folder is used as it is.
  test::writeFile(roaming / L"Velmora.qbx\\.flag", "");
  HostConfig again;
  std::wstring againFlag;
  EXPECT_FALSE(resolveDataFolders(exe.path(), roaming.path(), again, againFlag));
  EXPECT_EQ(again.dataDirectory, config.dataDirectory);
}

// A file named user.data is not a folder, so resolution falls back to roaming.
TEST_F(DataFolders, PortableNameThatIsAFileIsNotADataDirectory) {
  test::writeFile(exe / L"user.data", "x");
  resolve();
  expectDataDirectory(roaming / L"Velmora.qbx");
}

TEST_F(DataFolders, MarkerPresentIsNoFirstRun) {
  test::makeDirectory(exe / L"user.data");
  test::writeFile(exe / L"user.data\\.flag", "");
  flagPath = L"untouched";
  EXPECT_FALSE(resolve());
  EXPECT_EQ(flagPath, L"untouched");
}

// With an empty roaming path and no portable folder, every path stays empty, yet a first run is
// still reported.
TEST_F(DataFolders, NoUsableFolderLeavesTheRecordEmpty) {
  EXPECT_TRUE(resolveDataFolders(exe.path(), L"", config, flagPath));
  EXPECT_TRUE(config.settingsPath.empty());
  EXPECT_TRUE(config.dataDirectory.empty());
  EXPECT_TRUE(config.cardsDirectory.empty());
  EXPECT_TRUE(flagPath.empty());
}

// The .old folder beside the executable must be deleted whole, including nested folders and a
// read-only file. A directory link inside it must go without touching the target's content. When
// the link cannot be created, the test is skipped only after the other checks have run.
TEST_F(DataFolders, PreviousCopyIsRemovedWithoutFollowingLinks) {
  TempFolder outside;
  test::writeFile(outside / L"keep.txt", "keep");
  const std::wstring old = exe / L".old";
  test::makeDirectory(old);
  test::makeDirectory(old + L"\\data");
  test::makeDirectory(old + L"\\data\\deep");
  test::writeFile(old + L"\\velmora.exe", "old program");
  test::writeFile(old + L"\\data\\deep\\app.so", "old ui");
  test::writeFile(old + L"\\readonly.dll", "r");
  SetFileAttributesW((old + L"\\readonly.dll").c_str(), FILE_ATTRIBUTE_READONLY);
  const bool linked = CreateSymbolicLinkW(
      (old + L"\\link").c_str(), outside.path().c_str(),
      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);

  resolve();
  EXPECT_FALSE(test::exists(old));
  EXPECT_EQ(test::readFile(outside / L"keep.txt"), "keep");
  if (!linked) GTEST_SKIP() << "directory links cannot be made here; the rest was checked";
}

// The marker is created empty and hidden. Creating it fails when the file already exists or when
// its folder is missing.
TEST(FirstRunMarker, CreatedHiddenOnlyOnce) {
  TempFolder folder;
  const std::wstring flag = folder / L".flag";
  ASSERT_TRUE(createFirstRunMarker(flag));
  const DWORD attributes = GetFileAttributesW(flag.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(test::readFile(flag), "");
  // It exists now: a second creation fails and leaves it as it is.
  EXPECT_FALSE(createFirstRunMarker(flag));
  EXPECT_FALSE(createFirstRunMarker(folder / L"missing\\.flag"));
}

// Keeps the last window the hook hands to its target.
class RecordingTarget final : public ForegroundTarget {
 public:
  void setLastForeground(HWND window) override { last = window; }
  HWND last = nullptr;
};

// Registers a class of the given name using the default window procedure, then creates a 1x1 popup
// without WS_VISIBLE. The name Shell_TrayWnd gives a window with the taskbar's class name.
HWND makeWindow(const wchar_t* className) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

// The hook is called directly with the arguments a system foreground event carries. The target is
// unpublished before the local object goes out of scope.
TEST(ForegroundHook, EveryForegroundWindowButTheTaskbarBecomesThePasteTarget) {
  const HWND editor = makeWindow(L"VelmoraTestEditor");
  const HWND taskbar = makeWindow(L"Shell_TrayWnd");
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(taskbar, nullptr);
  RecordingTarget target;
  // Before the primary window exists nothing is recorded (and nothing crashes).
  onForegroundChanged(nullptr, EVENT_SYSTEM_FOREGROUND, editor, OBJID_WINDOW, 0, 0, 0);
  publishPrimaryWindow(&target);
  onForegroundChanged(nullptr, EVENT_SYSTEM_FOREGROUND, editor, OBJID_WINDOW, 0, 0, 0);
  EXPECT_EQ(target.last, editor);
  onForegroundChanged(nullptr, EVENT_SYSTEM_FOREGROUND, taskbar, OBJID_WINDOW, 0, 0, 0);
  EXPECT_EQ(target.last, editor);
  publishPrimaryWindow(nullptr);
  DestroyWindow(editor);
  DestroyWindow(taskbar);
}

}  // namespace
}  // namespace velmora::host
