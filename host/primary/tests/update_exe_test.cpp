// The real velmora.exe updating itself from a loopback server: a portable test installation (the
// program, the engine, the library and the probe UI program in a folder of its own) checks, gets
// a signed manifest and a package carrying a signed copy of the program and a marker file, and
// moves it into place. Code 2 waits for a restart, code 3 relaunches; a refused or failed update
// leaves the program running.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/text_util.h"
#include "loopback_http_server.h"
#include "probe_fixture.h"
#include "update_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using namespace std::chrono_literals;
using nlohmann::json;
using velmora::testing::LoopbackHttpServer;
using velmora::testing::Route;
using namespace velmora::update::testing;

constexpr WPARAM kTrayExit = 410;
const std::string kCall = "call org.qorbix.velmora/window ";
const std::string kListenWindow = "listen org.qorbix.velmora/window.event\n";

std::string bytesBeside(const std::string& name) {
  return readWhole(fs::u8path(probe::programFolder() + name));
}

std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A copy of the program as a user unpacks it: its folder holds user.data, so it runs portable.
class Installation {
 public:
  Installation() {
    app = fs::u8path(folder.path()) / "app";
    const fs::path probeDir = fs::u8path(probe::programFolder());
    fs::create_directories(app / "data");
    fs::create_directories(app / "user.data");
    for (const char* name : {"velmora.exe", "engine.dll", "common.dll"})
      fs::copy_file(probeDir / name, app / name);
    fs::copy_file(probeDir / "data" / "app.so", app / "data" / "app.so");
    // Past the first run: no guide window.
    writeWhole(app / "user.data" / ".flag", "");
    script = folder.file("script.txt");
    log = folder.file("probe.log");
  }
  ~Installation() {
    if (process != nullptr) {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 9);
      CloseHandle(process);
    }
  }

  bool start(const std::string& steps, const std::string& manifestUrl) {
    probe::writeFile(script, steps);
    SetEnvironmentVariableW(L"VELMORA_PROBE_SCRIPT", host::utf8ToUtf16(script).c_str());
    SetEnvironmentVariableW(L"VELMORA_PROBE_LOG", host::utf8ToUtf16(log).c_str());
    SetEnvironmentVariableW(L"VELMORA_UPDATE_URL", host::utf8ToUtf16(manifestUrl).c_str());
    std::wstring commandLine = L"\"" + exe() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &info) != FALSE;
    SetEnvironmentVariableW(L"VELMORA_UPDATE_URL", nullptr);
    if (!started) return false;
    CloseHandle(info.hThread);
    process = info.hProcess;
    pid = info.dwProcessId;
    return true;
  }
  std::wstring exe() const { return (app / "velmora.exe").wstring(); }
  bool running() const { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }
  std::vector<std::string> lines() const { return probe::readLines(log); }
  bool waitForLine(const std::string& line, std::chrono::milliseconds timeout = 60s) {
    return probe::pumpUntil([&] { return probe::hasLine(lines(), line) || !running(); }, timeout) &&
           probe::hasLine(lines(), line);
  }
  // The line that starts with `prefix`, or empty.
  std::string lineStarting(const std::string& prefix) const {
    for (const std::string& line : lines())
      if (line.rfind(prefix, 0) == 0) return line;
    return {};
  }
  HWND primaryWindow() const { return FindWindowW(L"ENGINE_HOST_WINDOW", exe().c_str()); }
  // Ends the instance that owns the primary window through its tray menu; its exit code.
  DWORD exitThroughTray(HANDLE instance) {
    PostMessageW(primaryWindow(), WM_COMMAND, kTrayExit, 0);
    DWORD code = 99;
    if (WaitForSingleObject(instance, 15000) == WAIT_OBJECT_0) GetExitCodeProcess(instance, &code);
    return code;
  }

  probe::TempFolder folder;
  fs::path app;
  std::string script, log;
  HANDLE process = nullptr;
  DWORD pid = 0;
};

// Serves a manifest for build 7 with `code`; the portable package is `package`, announced with
// its own digest unless `digestOf` is given.
void serve(LoopbackHttpServer& server, int code, const std::string& package,
           const std::string* digestOf = nullptr, const std::string& installer = "") {
  json packages = json::array({{{"kind", "portable"},
                                {"arch", "any"},
                                {"url", "velmora-7.tar"},
                                {"size", package.size()},
                                {"sha256", sha256Hex(digestOf ? *digestOf : package)}}});
  if (!installer.empty()) {
    packages.push_back({{"kind", "installer"},
                        {"arch", "any"},
                        {"url", "setup-7.exe"},
                        {"size", installer.size()},
                        {"sha256", sha256Hex(installer)}});
  }
  const json manifest = {
      {"platform", "windows"},
      {"build", 7},
      {"code", code},
      {"expires", now() + 3600},
      {"release", {{"id", "1.0.7"}, {"name", "Seven"}, {"description", "Marker build"}}},
      {"packages", packages}};
  server.set("/u/manifest", Route{200, signedManifest(manifest.dump())});
  server.set("/u/velmora-7.tar", Route{200, package});
  if (!installer.empty()) server.set("/u/setup-7.exe", Route{200, installer});
}

// The newer build: the program signed, and a file only this build carries.
std::string newerPackage() {
  return makeUstar(
      {{"velmora.exe", bytesBeside("velmora_signed.exe")}, {"update-marker.txt", "build 7"}});
}

class UpdateExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    ASSERT_FALSE(bytesBeside("velmora_signed.exe").empty()) << "the signed program is missing";
  }
  void TearDown() override { server.stop(); }
  LoopbackHttpServer server;
};

TEST_F(UpdateExeTest, CodeTwoMovesTheUpdateInAndWaitsForARestart) {
  Installation copy;
  serve(server, 2, newerPackage());
  ASSERT_TRUE(copy.start(kListenWindow + kCall + "checkUpdate\n" + kCall + "checkUpdateStatus\n" +
                             kCall + "checkUpdate\n",
                         server.url("/u/manifest")));
  ASSERT_TRUE(copy.waitForLine("done")) << "the script did not end";
  const auto lines = copy.lines();
  const int waiting =
      probe::lineIndex(lines, "event org.qorbix.velmora/window.event success \"waitRestart\"");
  const std::string answer = copy.lineStarting("reply checkUpdate success \"");
  EXPECT_GE(waiting, 0);
  // The about page gets the description the check left in the data folder.
  EXPECT_NE(answer.find("1.0.7"), std::string::npos) << answer;
  EXPECT_TRUE(probe::hasLine(lines, "reply checkUpdateStatus success 2"));
  // Once an update waits, a further check answers at once and finds nothing.
  EXPECT_TRUE(probe::hasLine(lines, "reply checkUpdate success null"));

  EXPECT_EQ(readWhole(copy.app / "update-marker.txt"), "build 7");
  EXPECT_EQ(readWhole(copy.app / "velmora.exe"), bytesBeside("velmora_signed.exe"));
  EXPECT_EQ(readWhole(copy.app / ".old" / "velmora.exe"), bytesBeside("velmora.exe"));
  EXPECT_TRUE(copy.running()) << "code 2 only waits for the next start";
  EXPECT_EQ(copy.exitThroughTray(copy.process), 0u);
}

TEST_F(UpdateExeTest, CodeThreeMovesTheUpdateInAndRelaunchesIt) {
  Installation copy;
  serve(server, 3, newerPackage());
  ASSERT_TRUE(copy.start(kListenWindow + kCall + "checkUpdate\n", server.url("/u/manifest")));
  ASSERT_TRUE(copy.waitForLine("started"));
  // What the relaunched instance runs; its own checks find nothing newer.
  probe::writeFile(copy.script, "mark relaunched\n");
  serve(server, 0, newerPackage());

  DWORD code = 99;
  ASSERT_EQ(WaitForSingleObject(copy.process, 60000), WAIT_OBJECT_0) << "the old instance stayed";
  GetExitCodeProcess(copy.process, &code);
  EXPECT_EQ(code, 0u);
  ASSERT_TRUE(
      probe::pumpUntil([&] { return probe::hasLine(copy.lines(), "mark relaunched"); }, 60s))
      << "no new instance";
  const HWND primary = copy.primaryWindow();
  ASSERT_NE(primary, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(primary, &pid);
  EXPECT_NE(pid, copy.pid);
  EXPECT_EQ(readWhole(copy.app / "update-marker.txt"), "build 7");
  EXPECT_EQ(readWhole(copy.app / "velmora.exe"), bytesBeside("velmora_signed.exe"));
  // The new build removes what the update replaced when it starts.
  EXPECT_FALSE(fs::exists(copy.app / ".old"));

  const HANDLE second = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(copy.exitThroughTray(second), 0u);
  CloseHandle(second);
}

TEST_F(UpdateExeTest, FailedInstallIsReportedAndTheProgramKeepsRunning) {
  const struct {
    const char* name;
    std::string package;
    bool wrongDigest;
  } cases[] = {
      // The download does not match the manifest's digest.
      {"wrong digest", newerPackage(), true},
      // Intact, but the program it carries is unsigned.
      {"unsigned program",
       makeUstar({{"velmora.exe", bytesBeside("velmora.exe")}, {"update-marker.txt", "7"}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation copy;
    const std::string other = "not the package";
    serve(server, 1, c.package, c.wrongDigest ? &other : nullptr);
    ASSERT_TRUE(copy.start(
        kCall + "checkUpdate\n" + kCall + "installUpdate\n" + kCall + "checkUpdateStatus\n",
        server.url("/u/manifest")));
    ASSERT_TRUE(copy.waitForLine("done")) << "the script did not end";
    // Code 1 offers the update without fetching it.
    EXPECT_NE(copy.lineStarting("reply checkUpdate success \"").find("1.0.7"), std::string::npos);
    EXPECT_NE(copy.lineStarting("reply installUpdate error \"UPDATE_FAILED\""), "");
    EXPECT_TRUE(probe::hasLine(copy.lines(), "reply checkUpdateStatus success 0"));
    EXPECT_FALSE(fs::exists(copy.app / "update-marker.txt"));
    EXPECT_EQ(readWhole(copy.app / "velmora.exe"), bytesBeside("velmora.exe"));
    probe::pumpFor(300ms);
    EXPECT_TRUE(copy.running()) << "a failed install must not end the program";
    EXPECT_EQ(copy.exitThroughTray(copy.process), 0u);
  }
}

}  // namespace
