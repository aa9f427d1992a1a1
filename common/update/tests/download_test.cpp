/*
 * Tests runDownload against a loopback HTTP server. The fixture serves good, truncated, oversized,
 * corrupted, missing and path-escaping packages, and stores a signed manifest listing all of them.
 * The stored file holds the manifest's address on its first line, followed by the signed text.
 * Each test downloads one address to a target and checks what is left on disk.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "loopback_http_server.h"
#include "update_service.h"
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

// The manifest expires 60 seconds after this time, so kNow + 61 is past its expiry.
constexpr std::int64_t kNow = 1800000000;

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    data = scratchFolder("download");
    const std::string installer = "MZ installer " + std::string(3000, 'i');
    const std::string portable = makeUstar({{"velmora.exe", "MZ portable"}, {"data/app.so", "ui"}});
    const std::string evil = makeUstar({{"velmora.exe", "MZ"}, {"../evil.exe", "MZ evil"}});
    server.set("/m/installer.exe", Route{200, installer});
    server.set("/m/portable.tar", Route{200, portable});
    // Serves only the first 1000 bytes of the installer, which is longer than that.
    server.set("/m/cut.exe", Route{200, installer.substr(0, 1000), installer.size()});
    server.set("/m/big.exe", Route{200, installer + "more"});
    // Same length as the installer but different bytes, so only the digest can tell them apart.
    server.set("/m/wrong.exe", Route{200, std::string(installer.size(), 'w')});
    server.set("/m/evil.tar", Route{200, evil});
    server.set("/m/gone.exe", Route{404, "gone"});
    // The cut, big and wrong entries are listed with the real installer's size and digest, so what
    // they serve differs from what is listed.
    auto entry = [](const char* kind, const char* url, const std::string& body) {
      return json{{"kind", kind},
                  {"arch", "any"},
                  {"url", url},
                  {"size", body.size()},
                  {"sha256", sha256Hex(body)}};
    };
    const json manifest = {
        {"platform", "windows"},
        {"build", 9},
        {"code", 3},
        {"expires", kNow + 60},
        {"release", {{"id", "9"}}},
        {"packages",
         json::array(
             {entry("installer", "installer.exe", installer),
              entry("portable", "portable.tar", portable), entry("installer", "cut.exe", installer),
              entry("installer", "big.exe", installer), entry("installer", "wrong.exe", installer),
              entry("installer", "gone.exe", installer), entry("portable", "evil.tar", evil)})}};
    writeWhole(data / kManifestFile,
               server.url("/m/manifest") + "\n" + signedManifest(manifest.dump()));
    installerBody = installer;
  }
  void TearDown() override { fs::remove_all(data); }

  int download(const std::string& path, const fs::path& target, bool portable,
               std::int64_t now = kNow) {
    return runDownload(server.url(path), pathToUtf8(target), portable, *transport,
                       developmentPublicKey(), now);
  }

  LoopbackHttpServer server;
  std::unique_ptr<transport::Transport> transport = transport::makeTransport();
  fs::path data;
  std::string installerBody;
};

TEST_F(DownloadTest, InstallerLandsAtTarget) {
  const fs::path target = data / ".upgrade.installer.exe";
  // Success returns 1 and leaves no ".part" file beside the target.
  EXPECT_EQ(download("/m/installer.exe", target, false), 1);
  EXPECT_EQ(readWhole(target), installerBody);
  EXPECT_FALSE(fs::exists(data / ".upgrade.installer.exe.part"));
}

TEST_F(DownloadTest, PortablePackageIsUnpackedIntoTarget) {
  const fs::path target = data / ".upgrade";
  EXPECT_EQ(download("/m/portable.tar", target, true), 1);
  EXPECT_EQ(readWhole(target / "velmora.exe"), "MZ portable");
  EXPECT_EQ(readWhole(target / "data" / "app.so"), "ui");
}

// Each case starts from a stale file at the target. It expects the given code, no target at all,
// and no evil.exe in the data folder or its parent.
TEST_F(DownloadTest, RefusedDownloadsLeaveNothingAtTarget) {
  const struct {
    const char* name;
    const char* path;
    bool portable;
    int code;
    std::int64_t now;
  } cases[] = {
      {"truncated", "/m/cut.exe", false, UPDATE_ERROR_INTEGRITY, kNow},
      {"larger than listed", "/m/big.exe", false, UPDATE_ERROR_INTEGRITY, kNow},
      {"wrong hash", "/m/wrong.exe", false, UPDATE_ERROR_INTEGRITY, kNow},
      {"server error", "/m/gone.exe", false, UPDATE_ERROR_TRANSFER, kNow},
      {"not in the manifest", "/m/other.exe", false, UPDATE_ERROR_NOT_IN_MANIFEST, kNow},
      {"listed under the other kind", "/m/installer.exe", true, UPDATE_ERROR_NOT_IN_MANIFEST, kNow},
      {"manifest expired since the check", "/m/installer.exe", false, UPDATE_ERROR_NOT_IN_MANIFEST,
       kNow + 61},
      {"package escaping its folder", "/m/evil.tar", true, UPDATE_ERROR_PACKAGE, kNow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = data / (c.portable ? ".upgrade" : ".upgrade.installer.exe");
    // A stale file from an earlier run must not survive a failed download.
    writeWhole(c.portable ? target / "velmora.exe" : target, "stale");
    EXPECT_EQ(download(c.path, target, c.portable, c.now), c.code);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(data / "evil.exe"));
    EXPECT_FALSE(fs::exists(data.parent_path() / "evil.exe"));
  }
}

TEST_F(DownloadTest, TamperedStoredManifestIsRefused) {
  std::string stored = readWhole(data / kManifestFile);
  stored.replace(stored.find("cut.exe"), 7, "cat.exe");
  writeWhole(data / kManifestFile, stored);
  EXPECT_EQ(download("/m/installer.exe", data / ".upgrade.installer.exe", false),
            UPDATE_ERROR_NOT_IN_MANIFEST);
}

}  // namespace
}  // namespace velmora::update
