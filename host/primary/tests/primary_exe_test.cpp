// The real velmora.exe with the probe as its UI program: closing the panel only hides it, the
// activation message shows it, and the tray menu's exit item ends the program with code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/text_util.h"
#include "probe_fixture.h"

namespace {

using namespace velmora;
using namespace std::chrono_literals;

constexpr UINT kActivationMessage = WM_APP + 2;
constexpr WPARAM kTrayExit = 410;

// The exit code of the process, or 99 when it did not end within 15 s.
DWORD exitCodeOf(HANDLE process) {
  DWORD code = 99;
  if (WaitForSingleObject(process, 15000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

TEST(PrimaryExeTest, RestartAppEndsThisInstanceAndStartsANewOne) {
  probe::TempFolder folder;
  const std::string log = folder.file("probe.log");
  const std::string script = folder.file("script.txt");
  probe::writeFile(script, "call org.qorbix.velmora/window restartApp\n");
  const std::wstring exeFolder = host::utf8ToUtf16(probe::programFolder());
  CreateDirectoryW((exeFolder + L"user.data").c_str(), nullptr);
  // Past the first run, also in a fresh build folder: a guide window would keep the panel shut.
  probe::writeFile(probe::programFolder() + "user.data\\.flag", "");
  SetEnvironmentVariableW(L"VELMORA_PROBE_SCRIPT", host::utf8ToUtf16(script).c_str());
  SetEnvironmentVariableW(L"VELMORA_PROBE_LOG", host::utf8ToUtf16(log).c_str());
  const std::wstring exe = exeFolder + L"velmora.exe";
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION first{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &first));
  CloseHandle(first.hThread);
  // The first instance has read its script once it started; the relaunched one reads this.
  ASSERT_TRUE(
      probe::pumpUntil([&] { return probe::hasLine(probe::readLines(log), "started"); }, 30s));
  probe::writeFile(script, "mark relaunched\n");
  EXPECT_EQ(exitCodeOf(first.hProcess), 0u);
  CloseHandle(first.hProcess);

  ASSERT_TRUE(probe::pumpUntil(
      [&] { return probe::hasLine(probe::readLines(log), "mark relaunched"); }, 30s))
      << "no new instance";
  const HWND primary = FindWindowW(L"ENGINE_HOST_WINDOW", exe.c_str());
  ASSERT_NE(primary, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(primary, &pid);
  EXPECT_NE(pid, first.dwProcessId);
  const HANDLE second = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(second, nullptr);
  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(exitCodeOf(second), 0u);
  CloseHandle(second);
}

TEST(PrimaryExeTest, CloseHidesActivationShowsAndTrayExitEndsWithZero) {
  probe::TempFolder folder;
  const std::string log = folder.file("probe.log");
  probe::writeFile(folder.file("script.txt"), "listen org.qorbix.velmora/window.event\n");
  const std::wstring exeFolder = host::utf8ToUtf16(probe::programFolder());
  // Portable use: the data folder sits beside the executable. Not a first run: the guide would
  // hold the panel back.
  CreateDirectoryW((exeFolder + L"user.data").c_str(), nullptr);
  probe::writeFile(probe::programFolder() + "user.data\\.flag", "");
  SetEnvironmentVariableW(L"VELMORA_PROBE_SCRIPT",
                          host::utf8ToUtf16(folder.file("script.txt")).c_str());
  SetEnvironmentVariableW(L"VELMORA_PROBE_LOG", host::utf8ToUtf16(log).c_str());

  const std::wstring exe = exeFolder + L"velmora.exe";
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  CloseHandle(process.hThread);
  auto running = [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; };

  HWND primary = nullptr;
  probe::pumpUntil(
      [&] {
        primary = FindWindowW(L"ENGINE_HOST_WINDOW", exe.c_str());
        return (primary != nullptr && probe::hasLine(probe::readLines(log), "done")) || !running();
      },
      30s);
  ASSERT_NE(primary, nullptr) << "no primary window";
  EXPECT_FALSE(IsWindowVisible(primary));

  PostMessageW(primary, kActivationMessage, 0, 0);
  EXPECT_TRUE(probe::pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }));
  EXPECT_TRUE(probe::hasLine(probe::readLines(log),
                             "event org.qorbix.velmora/window.event success \"afterShow\""));

  PostMessageW(primary, WM_CLOSE, 0, 0);
  EXPECT_TRUE(probe::pumpUntil([&] { return IsWindowVisible(primary) == FALSE; }));
  probe::pumpFor(300ms);
  EXPECT_TRUE(running()) << "a close must only hide the panel";
  EXPECT_TRUE(IsWindow(primary));

  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 15000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(probe::hasLine(probe::readLines(log), "shutdown"));
}

}  // namespace
