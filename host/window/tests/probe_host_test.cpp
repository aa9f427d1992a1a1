// The host start-up with an engine window as primary window, run as its own process with the
// probe: command-line arguments reach the program, the channels answer, closing ends the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/text_util.h"
#include "probe_fixture.h"

namespace {

using namespace velmora;
using probe::hasLine;

TEST(ProbeHostTest, TheHostRunsTheProbeInItsPrimaryEngineWindow) {
  probe::TempFolder folder;
  const std::string script = folder.file("script.txt");
  const std::string log = folder.file("probe.log");
  probe::writeFile(script,
                   "listen org.qorbix.velmora/window.event\n"
                   "call org.qorbix.velmora/window isWindowZoomed\n"
                   "call org.qorbix.velmora/window getCardDataPath\n");
  // Portable use: the data folder sits beside the executable.
  const std::wstring exeFolder = host::utf8ToUtf16(probe::programFolder());
  CreateDirectoryW((exeFolder + L"user.data").c_str(), nullptr);
  SetEnvironmentVariableW(L"VELMORA_PROBE_SCRIPT", host::utf8ToUtf16(script).c_str());
  SetEnvironmentVariableW(L"VELMORA_PROBE_LOG", host::utf8ToUtf16(log).c_str());

  // The second argument holds a lone surrogate: not valid UTF-16.
  std::wstring commandLine = L"\"" + exeFolder + L"velmora_probe_host.exe\" first ";
  commandLine += static_cast<wchar_t>(0xD800);
  commandLine += L" \"third one\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  CloseHandle(process.hThread);

  const bool done = probe::pumpUntil([&] { return hasLine(probe::readLines(log), "done"); },
                                     std::chrono::seconds(30));
  const auto lines = probe::readLines(log);
  EXPECT_TRUE(done);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "arg 0 \"first\"");
  EXPECT_EQ(lines[1], "arg 1 \"\"");
  EXPECT_EQ(lines[2], "arg 2 \"third one\"");
  EXPECT_TRUE(hasLine(lines, "reply isWindowZoomed success true"));
  const std::string cards = probe::programFolder() + "user.data\\cards";
  EXPECT_TRUE(hasLine(lines, "reply getCardDataPath success " + probe::quoteJson(cards)));

  // Closing the primary window (the UI listens: "close", then destroyed) ends the loop.
  const std::wstring title = exeFolder + L"velmora_probe_host.exe";
  const HWND primary = FindWindowW(L"ENGINE_HOST_WINDOW", title.c_str());
  ASSERT_NE(primary, nullptr);
  PostMessageW(primary, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  const auto after = probe::readLines(log);
  EXPECT_TRUE(hasLine(after, "event org.qorbix.velmora/window.event success \"close\""));
  EXPECT_TRUE(hasLine(after, "shutdown"));
}

}  // namespace
