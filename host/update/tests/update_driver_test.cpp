// The driver's state table against the real storage library and a loopback update server; the
// window is a recorder and the code-signature verification a stand-in that the test controls
// (test builds are unsigned).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "loopback_http_server.h"
#include "update_driver.h"
#include "update_test_support.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using velmora::testing::LoopbackHttpServer;
using velmora::testing::Route;
using namespace velmora::update::testing;

// Records every request the driver makes of the window. armedMs starts at kFirstCheckMs and
// killUpdateTimer sets it to 0, so a test that reads 0 knows the timer was stopped rather than
// never changed.
struct RecordingWindow : UpdateWindow {
  bool hasNativeWindow() const override { return true; }
  void sendWindowEvent(const std::string& event) override { events.push_back(event); }
  void setUpdateTimer(unsigned ms) override { armedMs = ms; }
  void killUpdateTimer() override { armedMs = 0; }
  void removeTrayIcon() override { trayRemoved = true; }
  void quit() override { ++quits; }
  void restartAfterQuit() override { ++restarts; }

  std::vector<std::string> events;
  unsigned armedMs = UpdateDriver::kFirstCheckMs;
  bool trayRemoved = false;
  int quits = 0;
  int restarts = 0;
};

// StandInSystem answers with fixed machine facts. It lists each file name handed to
// verifyCodeSignature and refuses those in `refused`, and it lists started programs without
// starting any. It reports `program` as the executable, which SetUp places inside the scratch
// folder so a move of the program stays there.
struct StandInSystem : UpdateSystem {
  MachineFacts machineFacts() override { return {"-00112233-4455", "10.0.19045", "x64"}; }
  bool verifyCodeSignature(const fs::path& file) override {
    verified.push_back(file.filename().string());
    return !refused.count(file.filename().string());
  }
  bool startHidden(const fs::path& program) override {
    started.push_back(program);
    return true;
  }
  fs::path executablePath() override { return program; }

  fs::path program;
  std::set<std::string> refused;
  std::vector<std::string> verified;
  std::vector<fs::path> started;
};

// The driver is pointed at the loopback server through this environment variable; _putenv_s with
// an empty value removes it again.
void setUpdateUrl(const std::string& url) {
  _putenv_s("VELMORA_UPDATE_URL", url.c_str());
}

// The text is copied byte for byte, so this works whether u8string returns std::string or
// std::u8string; the driver takes its data folder as UTF-8.
std::string utf8(const fs::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

class UpdateDriverTest : public ::testing::Test {
 protected:
  // Each test gets a fresh scratch root with a data folder and a program file holding MZ old,
  // which later checks compare against.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    root = scratchFolder("driver");
    data = root / "data";
    fs::create_directories(data);
    system.program = root / "program" / "velmora.exe";
    writeWhole(system.program, "MZ old");
    setUpdateUrl(server.url("/u/manifest"));
  }
  void TearDown() override {
    // The driver is destroyed first, before the server stops and the folder it works in is
    // removed.
    driver.reset();
    setUpdateUrl("");
    server.stop();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Serves a manifest of build 7 with `code` and both kinds of package.
  void serve(int code, const std::string& portableBody = "") {
    // By default the portable package is a tar holding the program and one data file, so a
    // successful move can be checked in both places.
    portable = portableBody.empty()
                   ? makeUstar({{"velmora.exe", "MZ new"}, {"data/app.so", "ui data"}})
                   : portableBody;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Each package entry carries its body's size and SHA-256; the failed-install test relies on
    // this by changing the body afterwards.
    auto entry = [](const char* kind, const char* url, const std::string& body) {
      return json{{"kind", kind},
                  {"arch", "any"},
                  {"url", url},
                  {"size", body.size()},
                  {"sha256", sha256Hex(body)}};
    };
    // Build 7 with an expiry one hour from now. The code decides what the driver does with the
    // update, as the tests below show for 1, 2 and 3.
    const json manifest = {
        {"platform", "windows"},
        {"build", 7},
        {"code", code},
        {"expires", now + 3600},
        {"release", {{"id", "1.0.7"}, {"name", "Seven"}, {"description", "Better"}}},
        {"packages", json::array({entry("portable", "portable.tar", portable),
                                  entry("installer", "setup.exe", installer)})}};
    server.set("/u/manifest", Route{200, signedManifest(manifest.dump())});
    server.set("/u/portable.tar", Route{200, portable});
    server.set("/u/setup.exe", Route{200, installer});
  }

  void makeDriver(bool portableCopy) {
    driver = std::make_unique<UpdateDriver>(window, system, utf8(data), portableCopy, 1);
  }

  // Callbacks are delivered only while common_pump_callbacks runs on this thread, so every wait
  // pumps in 50 ms slices for at most 60 s.
  bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) common_pump_callbacks(50);
    return done();
  }
  // Status 1 means a check is running; any other value ends the wait.
  bool checkEnds() {
    return pumpUntil([&] { return driver->checkUpdateStatus() != 1; });
  }

  LoopbackHttpServer server;
  RecordingWindow window;
  StandInSystem system;
  fs::path root, data;
  std::string portable;
  const std::string installer = "MZ installer";
  std::unique_ptr<UpdateDriver> driver;
};

TEST_F(UpdateDriverTest, PortableCodeTwoMovesAndWaitsForRestart) {
  serve(2);
  makeDriver(true);
  // Calling the timer handler directly starts a check, as timer 1 would.
  driver->onUpdateTimer();
  EXPECT_EQ(driver->checkUpdateStatus(), 1);
  ASSERT_TRUE(checkEnds());
  EXPECT_EQ(window.events, std::vector<std::string>{"waitRestart"});
  EXPECT_EQ(driver->checkUpdateStatus(), 2);
  EXPECT_EQ(window.armedMs, 0u);  // no further checks
  EXPECT_EQ(window.quits, 0);
  EXPECT_EQ(readWhole(system.program), "MZ new");
  EXPECT_EQ(readWhole(root / "program" / "data" / "app.so"), "ui data");
  // The replaced program is kept under .old beside the new one.
  EXPECT_EQ(readWhole(root / "program" / ".old" / "velmora.exe"), "MZ old");
  EXPECT_EQ(system.verified, std::vector<std::string>{"velmora.exe"});  // program images only
  // Timer 1 was stopped with the restart pending, and a check asked for now answers at once.
  std::optional<UpdateAnswer> answer;
  driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, UpdateAnswer::Kind::None);
  EXPECT_EQ(driver->updateState(), 0);
}

// Code 3 goes further than code 2: after the move, the window is asked to restart after quitting,
// to remove the tray icon and to quit.
TEST_F(UpdateDriverTest, PortableCodeThreeMovesAndRelaunches) {
  serve(3);
  makeDriver(true);
  driver->onUpdateTimer();
  ASSERT_TRUE(checkEnds());
  EXPECT_EQ(window.restarts, 1);
  EXPECT_EQ(window.quits, 1);
  EXPECT_TRUE(window.trayRemoved);
  EXPECT_EQ(readWhole(system.program), "MZ new");
}

// An installed copy downloads the installer to .upgrade.installer.exe in the data folder, and code
// 2 keeps it there. Code 3 starts it only when its signature is accepted; a refused installer is
// deleted, although the state still reads kStateInstallerKept. Starting it quits the host without
// a restart and stops the timer; otherwise the daily timer is armed.
TEST_F(UpdateDriverTest, InstalledCopyOutcomes) {
  const struct {
    const char* name;
    int code;
    bool refuse;
    int state;
    bool started;
    bool kept;  // the installer stays at the download target
  } cases[] = {
      {"code 2 keeps the download", 2, false, kStateInstallerKept, false, true},
      {"code 3 with an unsigned installer is refused", 3, true, kStateInstallerKept, false, false},
      {"code 3 with a verified installer starts it", 3, false, kStateInstallerStarted, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Window and system records are reset so each case counts only its own calls; makeDriver
    // replaces the previous driver.
    window = RecordingWindow{};
    system.started.clear();
    system.refused.clear();
    if (c.refuse) system.refused.insert(".upgrade.installer.exe");
    serve(c.code);
    makeDriver(false);
    std::optional<UpdateAnswer> answer;
    driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(driver->updateState(), c.state);
    // The answer's text is the release description as JSON, here with the name Seven from the
    // manifest.
    EXPECT_EQ(answer->kind, UpdateAnswer::Kind::Value);  // the description
    EXPECT_EQ(json::parse(answer->text)["name"], "Seven");
    EXPECT_EQ(system.started.size(), c.started ? 1u : 0u);
    EXPECT_EQ(fs::exists(data / ".upgrade.installer.exe"), c.kept);
    EXPECT_EQ(window.quits, c.started ? 1 : 0);
    EXPECT_EQ(window.trayRemoved, c.started);
    EXPECT_EQ(window.armedMs, c.started ? 0u : UpdateDriver::kDailyMs);
    EXPECT_EQ(window.restarts, 0);
  }
}

// Code 1 only offers the update: the check answers with the release, keeps the portable package's
// URL and downloads nothing. installUpdate answers later, once the install has ended, and then
// quits without a restart and without removing the tray icon.
TEST_F(UpdateDriverTest, OfferedUpdateInstallsOnDemandAndQuitsWithoutRestart) {
  serve(1);
  makeDriver(true);
  std::optional<UpdateAnswer> answer;
  driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->kind, UpdateAnswer::Kind::Value);
  EXPECT_EQ(driver->updateState(), kStatePortableNotApplied);
  EXPECT_EQ(driver->updateUrl(), server.url("/u/portable.tar"));
  EXPECT_EQ(window.armedMs, UpdateDriver::kDailyMs);
  EXPECT_EQ(readWhole(system.program), "MZ old");  // nothing downloaded for code 1

  std::optional<UpdateAnswer> installed;
  driver->installUpdate([&](const UpdateAnswer& a) { installed = a; });
  EXPECT_FALSE(installed.has_value());  // answered when the install ends
  ASSERT_TRUE(pumpUntil([&] { return installed.has_value(); }));
  EXPECT_EQ(installed->kind, UpdateAnswer::Kind::None);
  EXPECT_EQ(window.quits, 1);
  EXPECT_EQ(window.restarts, 0);
  EXPECT_FALSE(window.trayRemoved);
  EXPECT_EQ(readWhole(system.program), "MZ new");
}

// The replacement body has the same size but a different digest, so the download fails its check.
// Nothing is moved, no .upgrade entry remains in the data folder, and the offer stays open for a
// retry.
TEST_F(UpdateDriverTest, FailedInstallIsReportedAndTheHostKeepsRunning) {
  serve(1);
  makeDriver(true);
  std::optional<UpdateAnswer> answer;
  driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
  // The server now hands out other bytes than the manifest's digest names.
  server.set("/u/portable.tar", Route{200, std::string(portable.size(), 'x')});
  std::optional<UpdateAnswer> installed;
  driver->installUpdate([&](const UpdateAnswer& a) { installed = a; });
  ASSERT_TRUE(pumpUntil([&] { return installed.has_value(); }));
  EXPECT_EQ(installed->kind, UpdateAnswer::Kind::Error);
  EXPECT_EQ(installed->errorCode, "UPDATE_FAILED");
  EXPECT_EQ(window.quits, 0);
  EXPECT_EQ(readWhole(system.program), "MZ old");
  EXPECT_FALSE(fs::exists(data / ".upgrade"));
  // The offer stands: a retry is accepted and gets its own answer.
  EXPECT_EQ(driver->updateState(), kStatePortableNotApplied);
  std::optional<UpdateAnswer> again;
  driver->installUpdate([&](const UpdateAnswer& a) { again = a; });
  EXPECT_FALSE(again.has_value());
  ASSERT_TRUE(pumpUntil([&] { return again.has_value(); }));
  EXPECT_EQ(again->kind, UpdateAnswer::Kind::Error);
}

// When the new program's signature is refused under code 3, the old program stays and no .old or
// .upgrade entry is left. No event or quit happens, and the daily timer is armed.
TEST_F(UpdateDriverTest, RefusedProgramIsNotMoved) {
  serve(3);
  system.refused.insert("velmora.exe");
  makeDriver(true);
  driver->onUpdateTimer();
  ASSERT_TRUE(checkEnds());
  EXPECT_EQ(readWhole(system.program), "MZ old");
  EXPECT_FALSE(fs::exists(root / "program" / ".old"));
  EXPECT_FALSE(fs::exists(data / ".upgrade"));
  EXPECT_TRUE(window.events.empty());
  EXPECT_EQ(window.quits, 0);
  EXPECT_EQ(driver->checkUpdateStatus(), 0);
  EXPECT_EQ(window.armedMs, UpdateDriver::kDailyMs);
}

// Each case ends the check without an offer: a manifest of build 6 with no packages, a badly
// signed manifest, or a server error. installUpdate then answers before it returns.
TEST_F(UpdateDriverTest, NoUpdateAndFailedChecksEndTheCheck) {
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"nothing newer",
       [&] {
         serve(2);
         server.set("/u/manifest", Route{200, signedManifest(json{{"platform", "windows"},
                                                                  {"build", 6},
                                                                  {"code", 2},
                                                                  {"expires", 4102444800},
                                                                  {"release", {{"id", "x"}}},
                                                                  {"packages", json::array()}}
                                                                 .dump())});
       }},
      {"bad signature",
       [&] {
         serve(2);
         server.set("/u/manifest", Route{200, signedManifest("{}", true)});
       }},
      {"server error",
       [&] {
         server.set("/u/manifest", Route{500, "down"});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window = RecordingWindow{};
    // The cases share one server, so each arrange step sets the manifest route itself.
    c.arrange();
    makeDriver(true);
    std::optional<UpdateAnswer> answer;
    driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->kind, UpdateAnswer::Kind::None);
    EXPECT_EQ(driver->checkUpdateStatus(), 0);
    EXPECT_TRUE(driver->updateUrl().empty());
    EXPECT_EQ(window.armedMs, UpdateDriver::kDailyMs);
    // installUpdate has nothing to install.
    std::optional<UpdateAnswer> installed;
    driver->installUpdate([&](const UpdateAnswer& a) { installed = a; });
    EXPECT_TRUE(installed.has_value());
  }
}

// The route's last field marks the manifest request as one that never answers. checkUpdate arms
// timer 1 with kCheckWatchdogMs; when the timer fires during the check, the driver answers with no
// value, ends the check and arms the daily timer.
TEST_F(UpdateDriverTest, HangingCheckIsAnsweredByTheWatchdog) {
  server.set("/u/manifest", Route{200, "", 0, true});
  makeDriver(true);
  std::optional<UpdateAnswer> answer;
  driver->checkUpdate([&](const UpdateAnswer& a) { answer = a; });
  EXPECT_EQ(window.armedMs, UpdateDriver::kCheckWatchdogMs);
  common_pump_callbacks(200);
  EXPECT_FALSE(answer.has_value());
  EXPECT_EQ(driver->checkUpdateStatus(), 1);
  driver->onUpdateTimer();  // timer 1 fires while the check still runs
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, UpdateAnswer::Kind::None);
  EXPECT_EQ(driver->checkUpdateStatus(), 0);
  EXPECT_EQ(window.armedMs, UpdateDriver::kDailyMs);
  // The abandoned check's late completion reaches nothing.
  server.stop();
  common_pump_callbacks(1000);
  EXPECT_EQ(driver->checkUpdateStatus(), 0);
  EXPECT_TRUE(window.events.empty());
}

}  // namespace
}  // namespace velmora::host

#ifdef VELMORA_SIGNED_HELPER
namespace velmora::host {
namespace {

// The real verification of the system, with only the program's place and the start of an
// installer redirected into the test folder.
struct RealTrustSystem : Win32UpdateSystem {
  // Only the program's location is redirected; verification and starting stay with
  // Win32UpdateSystem.
  fs::path executablePath() override { return program; }
  fs::path program;
};

// Reads a helper file that lies beside the test executable.
std::string helperBytes(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return readWhole(fs::path(self).parent_path() / name);
}

TEST(UpdateSignatureTest, OnlyIntactSignedProgramsAreMovedOrStarted) {
  const std::string signedProgram = helperBytes(L"update_test_helper_signed.exe");
  ASSERT_FALSE(signedProgram.empty());
  // A copy that differs in one byte must fail verification, just as the unsigned helper does.
  std::string tampered = signedProgram;
  tampered[0x1000] = static_cast<char>(tampered[0x1000] ^ 0xFF);  // inside the signed image
  const std::string unsignedProgram = helperBytes(L"update_test_helper.exe");
  const struct {
    const char* name;
    const std::string* program;
    bool portableCopy;
    int state;
  } cases[] = {
      {"portable, signed", &signedProgram, true, kStateMovedRestart},
      {"portable, changed after signing", &tampered, true, kStatePortableNotApplied},
      {"portable, unsigned", &unsignedProgram, true, kStatePortableNotApplied},
      {"installer, signed", &signedProgram, false, kStateInstallerStarted},
      {"installer, unsigned", &unsignedProgram, false, kStateInstallerKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    const fs::path root = scratchFolder("trust");
    const fs::path data = root / "data";
    fs::create_directories(data);
    RealTrustSystem system;
    system.program = root / "program" / "velmora.exe";
    writeWhole(system.program, "MZ old");
    RecordingWindow window;

    // The portable package holds only the program, and the installer route serves the same program
    // bytes.
    const std::string package = makeUstar({{"velmora.exe", *c.program}});
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const json manifest = {{"platform", "windows"},
                           {"build", 7},
                           {"code", 3},
                           {"expires", now + 3600},
                           {"release", {{"id", "7"}}},
                           {"packages", json::array({{{"kind", "portable"},
                                                      {"arch", "any"},
                                                      {"url", "p.tar"},
                                                      {"size", package.size()},
                                                      {"sha256", sha256Hex(package)}},
                                                     {{"kind", "installer"},
                                                      {"arch", "any"},
                                                      {"url", "setup.exe"},
                                                      {"size", c.program->size()},
                                                      {"sha256", sha256Hex(*c.program)}}})}};
    server.set("/u/manifest", Route{200, signedManifest(manifest.dump())});
    server.set("/u/p.tar", Route{200, package});
    server.set("/u/setup.exe", Route{200, *c.program});
    setUpdateUrl(server.url("/u/manifest"));

    UpdateDriver driver(window, system, utf8(data), c.portableCopy, 1);
    std::optional<UpdateAnswer> answer;
    driver.checkUpdate([&](const UpdateAnswer& a) { answer = a; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answer && std::chrono::steady_clock::now() < deadline) common_pump_callbacks(50);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(driver.updateState(), c.state);
    // Only a moved program or a started installer quits the host, and only a moved portable
    // program replaces the file at system.program.
    const bool applied = c.state == kStateMovedRestart || c.state == kStateInstallerStarted;
    EXPECT_EQ(window.quits, applied ? 1 : 0);
    if (c.portableCopy) {
      EXPECT_EQ(readWhole(system.program) == *c.program, applied);
    }
    if (c.state == kStateInstallerStarted) {
      // The started installer leaves its marker beside itself.
      const fs::path marker = data / ".upgrade.installer.exe.ran";
      while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
        common_pump_callbacks(20);
      EXPECT_TRUE(fs::exists(marker));
    }
    setUpdateUrl("");
    server.stop();
    std::error_code ec;
    // Removal is retried for about one second in 20 ms steps.
    for (int i = 0; i < 50 && fs::exists(root); ++i) {  // a started helper may still hold files
      fs::remove_all(root, ec);
      if (fs::exists(root)) Sleep(20);
    }
  }
}

}  // namespace
}  // namespace velmora::host
#endif
