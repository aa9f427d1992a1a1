// The C interface end to end: check, download and move against a loopback server, with the
// completions delivered through the calling thread's loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "loopback_http_server.h"
#include "update_test_support.h"
#include "utf8_path.h"
#include "velmora/update.h"

namespace velmora::update {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using velmora::testing::LoopbackHttpServer;
using velmora::testing::Route;
using namespace velmora::update::testing;

// serverUrl reads VELMORA_UPDATE_URL on each check, so the tests point it at the loopback server.
// Setting an empty value makes the library fall back to its built-in address.
void setUpdateUrl(const std::string& url) {
#ifdef _WIN32
  _putenv_s("VELMORA_UPDATE_URL", url.c_str());
#else
  setenv("VELMORA_UPDATE_URL", url.c_str(), 1);
#endif
}

// Records what a completion callback saw. calls counts invocations, so a test can tell none, one
// or a repeat apart. url stays unset when the result had no address.
struct Seen {
  int calls = 0;
  int code = 0;
  std::optional<std::string> url;
  std::string message;
};

// The result's strings point into data owned by the posted completion, so they are copied here
// rather than kept.
void onCheck(const UpdateCheckResult* result, void* context) {
  auto* seen = static_cast<Seen*>(context);
  ++seen->calls;
  seen->code = result->code;
  if (result->url != nullptr) seen->url = result->url;
  seen->message = result->message;
}

void onDownload(const DownloadUpdateResult* result, void* context) {
  auto* seen = static_cast<Seen*>(context);
  ++seen->calls;
  seen->code = result->result;
}

// Completions run only inside common_pump_callbacks on this thread, so this pumps in 100 ms
// slices. It stops when the first completion arrives or after 60 seconds.
void pumpUntil(const Seen& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.calls == 0 && std::chrono::steady_clock::now() < deadline) common_pump_callbacks(100);
}

class UpdateApiTest : public ::testing::Test {
 protected:
  // Each test gets a running loopback server that serves a one-file package at /u/portable.tar and
  // a signed manifest for build 9. The package must be made before setManifest, which reads its
  // size and SHA-256.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    data = scratchFolder("api");
    package = makeUstar({{"velmora.exe", "MZ build 9"}});
    server.set("/u/portable.tar", Route{200, package});
    setManifest(9);
    setUpdateUrl(server.url("/u/manifest"));
  }
  void TearDown() override {
    setUpdateUrl("");
    fs::remove_all(data);
  }
  // The manifest expires an hour from now. It lists the package by a relative url, which the test
  // later expects resolved against the manifest address.
  void setManifest(int build) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const json manifest = {{"platform", "windows"},
                           {"build", build},
                           {"code", 2},
                           {"expires", now + 3600},
                           {"release", {{"id", "9.0"}, {"name", "Nine"}}},
                           {"packages", json::array({{{"kind", "portable"},
                                                      {"arch", "x64"},
                                                      {"url", "portable.tar"},
                                                      {"size", package.size()},
                                                      {"sha256", sha256Hex(package)}}})}};
    server.set("/u/manifest", Route{200, signedManifest(manifest.dump())});
  }
  // Starts a check that reports build 6. It expects the call to be accepted, and the completion to
  // arrive only through pumping and exactly once.
  Seen check() {
    Seen seen;
    EXPECT_EQ(check_app_update_async("machine", 6, "windows", "10.0.19045", "x64",
                                     pathToUtf8(data).c_str(), 0, &seen, onCheck),
              1);
    EXPECT_EQ(seen.calls, 0);  // never inside the call
    pumpUntil(seen);
    EXPECT_EQ(seen.calls, 1);
    return seen;
  }

  LoopbackHttpServer server;
  fs::path data;
  std::string package;
};

TEST_F(UpdateApiTest, CheckDownloadAndMove) {
  const Seen seen = check();
  ASSERT_EQ(seen.code, UPDATE_CODE_DOWNLOAD) << seen.message;
  ASSERT_TRUE(seen.url.has_value());
  EXPECT_EQ(*seen.url, server.url("/u/portable.tar"));
  // The check writes a .version description holding the release id and name, with the manifest's
  // build as its code.
  EXPECT_EQ(json::parse(readWhole(data / ".version")),
            (json{{"id", "9.0"}, {"code", 9}, {"name", "Nine"}}));
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The first request carries the reported facts as query values; installed=0 matches the 0 passed
  // to the check.
  EXPECT_EQ(
      requests.front(),
      "/u/manifest?machine=machine&build=6&platform=windows&os=10.0.19045&arch=x64&installed=0");

  const std::string target = pathToUtf8(data / ".upgrade");
  Seen downloaded;
  ASSERT_EQ(download_update_async(seen.url->c_str(), target.c_str(), 1, &downloaded, onDownload),
            1);
  pumpUntil(downloaded);
  // A download reports 1 on success. Its target is then given to move_update as the package.
  ASSERT_EQ(downloaded.code, 1);

  const fs::path program = data / "program";
  writeWhole(program / "velmora.exe", "MZ build 6");
  EXPECT_EQ(move_update(target.c_str(), pathToUtf8(program).c_str(),
                        pathToUtf8(program / ".old").c_str()),
            1);
  EXPECT_EQ(readWhole(program / "velmora.exe"), "MZ build 9");
  EXPECT_EQ(readWhole(program / ".old" / "velmora.exe"), "MZ build 6");
}

// The manifest's build 6 is not newer than the reported build 6. The check therefore yields
// UPDATE_CODE_NONE with no address, and it deletes the .version left from before.
TEST_F(UpdateApiTest, NothingNewerRemovesAStaleDescription) {
  writeWhole(data / ".version", "{\"id\":\"stale\"}");
  setManifest(6);
  const Seen seen = check();
  EXPECT_EQ(seen.code, UPDATE_CODE_NONE);
  EXPECT_FALSE(seen.url.has_value());
  EXPECT_FALSE(fs::exists(data / ".version"));
  // And a download of an address from an earlier manifest is refused now.
  EXPECT_EQ(download_update(server.url("/u/portable.tar").c_str(),
                            pathToUtf8(data / ".upgrade").c_str(), 1),
            UPDATE_ERROR_NOT_IN_MANIFEST);
}

// The server is started and stopped only to get an address nothing listens on. The check must
// still call back, with UPDATE_ERROR_TRANSFER.
TEST_F(UpdateApiTest, UnreachableServerStillCompletes) {
  LoopbackHttpServer closed;
  ASSERT_TRUE(closed.start());
  const std::string url = closed.url("/u/manifest");
  closed.stop();
  setUpdateUrl(url);
  const Seen seen = check();
  EXPECT_EQ(seen.code, UPDATE_ERROR_TRANSFER);
  EXPECT_FALSE(seen.url.has_value());
}

// The host gives up a download that hangs (its watchdog) and may start another into the same
// file: the second must not write there while the first still can.
TEST_F(UpdateApiTest, ADownloadIntoATargetWaitsForTheCancelledOneBeforeIt) {
  // Both packages are listed so that both addresses pass the manifest check. The hangs.tar route
  // keeps its request open until the server stops.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  auto entry = [&](const char* url) {
    return json{{"kind", "portable"},
                {"arch", "x64"},
                {"url", url},
                {"size", package.size()},
                {"sha256", sha256Hex(package)}};
  };
  const json manifest = {{"platform", "windows"},
                         {"build", 9},
                         {"code", 2},
                         {"expires", now + 3600},
                         {"release", {{"id", "9.0"}}},
                         {"packages", json::array({entry("hangs.tar"), entry("portable.tar")})}};
  server.set("/u/manifest", Route{200, signedManifest(manifest.dump())});
  server.set("/u/hangs.tar", Route{200, "", 0, true});
  ASSERT_EQ(check().code, UPDATE_CODE_DOWNLOAD);

  const std::string target = pathToUtf8(data / ".upgrade");
  Seen first, second;
  ASSERT_EQ(download_update_async(server.url("/u/hangs.tar").c_str(), target.c_str(), 1, &first,
                                  onDownload),
            1);
  // Cancelling flags every download registered for this target, while the first one may still be
  // blocked in its request.
  EXPECT_EQ(cancel_download_update(target.c_str()), 1);
  ASSERT_EQ(download_update_async(server.url("/u/portable.tar").c_str(), target.c_str(), 1, &second,
                                  onDownload),
            1);
  // For 1.5 seconds the first download is still hanging. The second one is chained behind it, so
  // it must not have completed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) common_pump_callbacks(50);
  EXPECT_EQ(second.calls, 0) << "the second download ran beside the first";

  // The hanging request ends with the server; then the second download runs (and fails, the
  // server being gone), and nothing is left at the target.
  server.stop();
  pumpUntil(first);
  EXPECT_EQ(first.calls, 1);
  EXPECT_LT(first.code, 0);
  // With the server gone the second download fails too, so no package is left at the target.
  pumpUntil(second);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(fs::exists(data / ".upgrade"));
  EXPECT_EQ(cancel_download_update(nullptr), UPDATE_ERROR_ARGUMENT);
}

// A null data folder, a null callback and a null url are all refused before any thread starts. No
// completion is therefore queued, and pumping with a zero timeout runs none.
TEST_F(UpdateApiTest, RefusesMissingArguments) {
  Seen seen;
  EXPECT_EQ(check_app_update_async("m", 6, "windows", "", "x64", nullptr, 0, &seen, onCheck),
            UPDATE_ERROR_ARGUMENT);
  EXPECT_EQ(check_app_update_async("m", 6, "windows", "", "x64", "d", 0, &seen, nullptr),
            UPDATE_ERROR_ARGUMENT);
  EXPECT_EQ(download_update(nullptr, "t", 0), UPDATE_ERROR_ARGUMENT);
  EXPECT_EQ(common_pump_callbacks(0), 0);
  EXPECT_EQ(seen.calls, 0);
}

}  // namespace
}  // namespace velmora::update
