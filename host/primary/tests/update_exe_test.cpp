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

#include "loopback_http_server.h"
#include "probe_fixture.h"
#include "running_velmora.h"
#include "update_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using namespace std::chrono_literals;
using nlohmann::json;
using velmora::testing::LoopbackHttpServer;
using velmora::testing::Route;
using namespace velmora::update::testing;
using host::test::RunningVelmora;
using host::test::VelmoraCopy;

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

// The line of the probe's log that starts with `prefix`, or empty.
std::string lineStarting(const VelmoraCopy& copy, const std::string& prefix) {
  for (const std::string& line : copy.lines())
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

// A copy of the program as a user unpacks it (its folder holds user.data, so it runs portable),
// started with the probe's steps and the update server's manifest address.
RunningVelmora start(const VelmoraCopy& copy, const std::string& steps,
                     const std::string& manifestUrl) {
  copy.scripts(steps);
  return RunningVelmora(copy, {.environment = {{"VELMORA_UPDATE_URL", manifestUrl}}});
}

fs::path folderOf(const VelmoraCopy& copy) {
  return fs::u8path(copy.folder());
}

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
  VelmoraCopy copy;
  serve(server, 2, newerPackage());
  RunningVelmora process = start(copy,
                                 kListenWindow + kCall + "checkUpdate\n" + kCall +
                                     "checkUpdateStatus\n" + kCall + "checkUpdate\n",
                                 server.url("/u/manifest"));
  ASSERT_TRUE(process.started());
  ASSERT_TRUE(copy.waitFor("done", "", 60s)) << "the script did not end";
  const auto lines = copy.lines();
  const int waiting =
      probe::lineIndex(lines, "event org.qorbix.velmora/window.event success \"waitRestart\"");
  const std::string answer = lineStarting(copy, "reply checkUpdate success \"");
  EXPECT_GE(waiting, 0);
  // The about page gets the description the check left in the data folder.
  EXPECT_NE(answer.find("1.0.7"), std::string::npos) << answer;
  EXPECT_TRUE(probe::hasLine(lines, "reply checkUpdateStatus success 2"));
  // Once an update waits, a further check answers at once and finds nothing.
  EXPECT_TRUE(probe::hasLine(lines, "reply checkUpdate success null"));

  EXPECT_EQ(readWhole(folderOf(copy) / "update-marker.txt"), "build 7");
  EXPECT_EQ(readWhole(folderOf(copy) / "velmora.exe"), bytesBeside("velmora_signed.exe"));
  EXPECT_EQ(readWhole(folderOf(copy) / ".old" / "velmora.exe"), bytesBeside("velmora.exe"));
  EXPECT_TRUE(process.running()) << "code 2 only waits for the next start";
  EXPECT_EQ(process.exitThroughTray(), 0u);
}

TEST_F(UpdateExeTest, CodeThreeMovesTheUpdateInAndRelaunchesIt) {
  VelmoraCopy copy;
  serve(server, 3, newerPackage());
  RunningVelmora first =
      start(copy, kListenWindow + kCall + "checkUpdate\n", server.url("/u/manifest"));
  ASSERT_TRUE(copy.waitFor("started", "", 60s));
  // What the relaunched instance runs; its own checks find nothing newer.
  copy.scripts("mark relaunched\n");
  serve(server, 0, newerPackage());

  EXPECT_EQ(first.wait(60s), 0u) << "the old instance stayed";
  ASSERT_TRUE(copy.waitFor("mark relaunched", "", 60s)) << "no new instance";
  RunningVelmora second = RunningVelmora::successorOf(copy.exe(), first.id());
  ASSERT_TRUE(second.started());
  EXPECT_EQ(readWhole(folderOf(copy) / "update-marker.txt"), "build 7");
  EXPECT_EQ(readWhole(folderOf(copy) / "velmora.exe"), bytesBeside("velmora_signed.exe"));
  // The new build removes what the update replaced when it starts.
  EXPECT_FALSE(fs::exists(folderOf(copy) / ".old"));

  EXPECT_EQ(second.exitThroughTray(), 0u);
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
    VelmoraCopy copy;
    const std::string other = "not the package";
    serve(server, 1, c.package, c.wrongDigest ? &other : nullptr);
    RunningVelmora process = start(
        copy, kCall + "checkUpdate\n" + kCall + "installUpdate\n" + kCall + "checkUpdateStatus\n",
        server.url("/u/manifest"));
    ASSERT_TRUE(copy.waitFor("done", "", 60s)) << "the script did not end";
    // Code 1 offers the update without fetching it.
    EXPECT_NE(lineStarting(copy, "reply checkUpdate success \"").find("1.0.7"), std::string::npos);
    EXPECT_NE(lineStarting(copy, "reply installUpdate error \"UPDATE_FAILED\""), "");
    EXPECT_TRUE(probe::hasLine(copy.lines(), "reply checkUpdateStatus success 0"));
    EXPECT_FALSE(fs::exists(folderOf(copy) / "update-marker.txt"));
    EXPECT_EQ(readWhole(folderOf(copy) / "velmora.exe"), bytesBeside("velmora.exe"));
    probe::pumpFor(300ms);
    EXPECT_TRUE(process.running()) << "a failed install must not end the program";
    EXPECT_EQ(process.exitThroughTray(), 0u);
  }
}

}  // namespace
