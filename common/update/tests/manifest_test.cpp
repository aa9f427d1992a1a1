/*
 * Drives evaluateManifest and resolveUrl through tables. Each manifest case applies a change to a
 * base manifest and then signs it with the development key, unless a file function builds the file
 * instead. The result is evaluated for one Machine, and the test compares the code and, for
 * positive codes, the chosen package's address.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "manifest.h"
#include "update_test_support.h"
#include "velmora/update.h"

namespace velmora::update {
namespace {

using nlohmann::json;
using testing::signedManifest;

constexpr std::int64_t kNow = 1800000000;
// The query on this base must be cut before relative package addresses are joined to it.
const std::string kBase = "https://updates.example.test/windows/manifest?channel=stable";

// Holds a portable "any" entry with a path-relative url, a portable arm64 entry with a
// root-relative url, and an absolute x64 installer. The release also carries an extra member that
// the version text must drop.
json baseManifest() {
  // A well-formed lower-case digest; nothing is downloaded here, so it need not match any body.
  const std::string digest(64, 'a');
  return json{
      {"platform", "windows"},
      {"build", 7},
      {"code", 2},
      {"expires", kNow + 3600},
      {"release",
       {{"id", "1.0.7"}, {"name", "Velmora 1.0.7"}, {"description", "Fixes"}, {"extra", 1}}},
      {"packages", json::array({{{"kind", "portable"},
                                 {"arch", "any"},
                                 {"url", "pkg/portable.tar"},
                                 {"size", 10},
                                 {"sha256", digest}},
                                {{"kind", "portable"},
                                 {"arch", "arm64"},
                                 {"url", "/arm/portable.tar"},
                                 {"size", 11},
                                 {"sha256", digest}},
                                {{"kind", "installer"},
                                 {"arch", "x64"},
                                 {"url", "https://cdn.example.test/setup.exe"},
                                 {"size", 12},
                                 {"sha256", digest}}})}};
}

struct Case {
  const char* name;
  std::function<void(json&)> change;  // applied to the manifest before signing
  Machine machine;
  int code;
  const char* url;  // expected package address when code > 0
  // When null, the loop signs the changed JSON with signedManifest.
  std::function<std::string(const std::string&)> file = nullptr;  // makes the file from the JSON
};

// Build 6 is below the base manifest's build 7, so both copies see an update unless a case changes
// the build.
const Machine kPortable{6, "windows", "x64", false};
const Machine kInstalled{6, "windows", "x64", true};

TEST(ManifestTest, TableOfManifests) {
  auto same = [](json&) {};
  // An arm64 copy gets the arm64 entry although the "any" entry comes first, and the x86 installed
  // copy finds no installer.
  const Case cases[] = {
      {"portable, any arch", same, kPortable, 2,
       "https://updates.example.test/windows/pkg/portable.tar"},
      {"portable, own arch first",
       same,
       {6, "windows", "arm64", false},
       2,
       "https://updates.example.test/arm/portable.tar"},
      {"installed copy takes the installer", same, kInstalled, 2,
       "https://cdn.example.test/setup.exe"},
      {"code 1", [](json& m) { m["code"] = 1; }, kPortable, 1,
       "https://updates.example.test/windows/pkg/portable.tar"},
      {"code 3", [](json& m) { m["code"] = 3; }, kInstalled, 3,
       "https://cdn.example.test/setup.exe"},
      {"code 0 is no valid code", [](json& m) { m["code"] = 0; }, kPortable, UPDATE_ERROR_FORMAT,
       nullptr},
      {"same build", [](json& m) { m["build"] = 6; }, kPortable, UPDATE_CODE_NONE, nullptr},
      {"older build", [](json& m) { m["build"] = 5; }, kPortable, UPDATE_CODE_NONE, nullptr},
      {"no installer for x86", same, {6, "windows", "x86", true}, UPDATE_CODE_NONE, nullptr},
      {"expired", [](json& m) { m["expires"] = kNow; }, kPortable, UPDATE_ERROR_EXPIRED, nullptr},
      {"other platform", [](json& m) { m["platform"] = "linux"; }, kPortable, UPDATE_ERROR_PLATFORM,
       nullptr},
      {"mistyped release name", [](json& m) { m["release"]["name"] = 5; }, kPortable,
       UPDATE_ERROR_FORMAT, nullptr},
      {"release without id", [](json& m) { m["release"].erase("id"); }, kPortable,
       UPDATE_ERROR_FORMAT, nullptr},
      {"short digest", [](json& m) { m["packages"][0]["sha256"] = "abc"; }, kPortable,
       UPDATE_ERROR_FORMAT, nullptr},
      {"ftp package", [](json& m) { m["packages"][0]["url"] = "ftp://x/y"; }, kPortable,
       UPDATE_ERROR_FORMAT, nullptr},
      {"negative size", [](json& m) { m["packages"][0]["size"] = -1; }, kPortable,
       UPDATE_ERROR_FORMAT, nullptr},
      {"build as text", [](json& m) { m["build"] = "7"; }, kPortable, UPDATE_ERROR_FORMAT, nullptr},
      {"foreign key", same, kPortable, UPDATE_ERROR_SIGNATURE, nullptr,
       [](const std::string& j) { return signedManifest(j, true); }},
      {"body changed after signing", same, kPortable, UPDATE_ERROR_SIGNATURE, nullptr,
       [](const std::string& j) {
         // The text "\"code\":2" is seven characters before its digit, so this turns the signed
         // body's code 2 into 3 after signing.
         std::string file = signedManifest(j);
         file[file.find("\"code\":2") + 7] = '3';
         return file;
       }},
      {"no signature line", same, kPortable, UPDATE_ERROR_FORMAT, nullptr,
       [](const std::string& j) { return j; }},
      {"signature not Base64", same, kPortable, UPDATE_ERROR_FORMAT, nullptr,
       [](const std::string& j) { return "@@@\n" + j; }},
      {"signed text that is no JSON", same, kPortable, UPDATE_ERROR_FORMAT, nullptr,
       [](const std::string&) { return signedManifest("{\"platform\":"); }},
  };
  // Every case depends on this key, so a missing key stops the test before any case runs.
  const std::string key = testing::developmentPublicKey();
  ASSERT_FALSE(key.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json manifest = baseManifest();
    c.change(manifest);
    const std::string text = manifest.dump();
    const std::string file = c.file ? c.file(text) : signedManifest(text);
    const Evaluation e = evaluateManifest(file, kBase, key, kNow, c.machine);
    EXPECT_EQ(e.code, c.code) << e.message;
    // A package must appear exactly when the expected code is positive.
    if (c.code > 0) {
      ASSERT_TRUE(e.package.has_value());
      EXPECT_EQ(e.package->url, c.url);
    } else {
      EXPECT_FALSE(e.package.has_value());
    }
  }
}

// The version's "code" is the build 7, not the manifest code 2, and the release's "extra" member
// is absent.
TEST(ManifestTest, VersionDescriptionKeepsOnlyTheKnownMembers) {
  const Evaluation e = evaluateManifest(signedManifest(baseManifest().dump()), kBase,
                                        testing::developmentPublicKey(), kNow, kPortable);
  ASSERT_EQ(e.code, 2) << e.message;
  const json version = json::parse(e.manifest.versionJson);
  EXPECT_EQ(
      version,
      (json{{"id", "1.0.7"}, {"code", 7}, {"name", "Velmora 1.0.7"}, {"description", "Fixes"}}));
}

// Covers a cut query, a root-relative path, a base with no path, a kept absolute HTTPS address,
// and empty results for a file address and a scheme-relative one.
TEST(ManifestTest, ResolvesPackageAddresses) {
  const struct {
    const char* base;
    const char* reference;
    const char* expected;
  } cases[] = {
      {"http://h:8/a/b/m.txt?x=1", "p.tar", "http://h:8/a/b/p.tar"},
      {"http://h:8/a/b/m.txt", "/p.tar", "http://h:8/p.tar"},
      {"http://h:8", "p.tar", "http://h:8/p.tar"},
      {"http://h/a/m", "https://o/p", "https://o/p"},
      {"http://h/a/m", "file:///etc/passwd", ""},
      {"http://h/a/m", "//o/p", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveUrl(c.base, c.reference), c.expected) << c.reference;
}

}  // namespace
}  // namespace velmora::update

namespace velmora::update {
namespace {

// Signed at configure time by tools/sign-manifest.sh (the openssl command line), so each
// platform's verification is checked against what the release tool produces.
TEST(ManifestTest, AcceptsWhatTheReleaseToolSigns) {
  // The path comes from the build-defined VELMORA_TEST_KEY_DIR; an empty read means the signed
  // file was not produced.
  const std::string file =
      testing::readWhole(std::string(VELMORA_TEST_KEY_DIR) + "/tool-signed.manifest");
  ASSERT_FALSE(file.empty());
  const Evaluation e =
      evaluateManifest(file, "http://h/u/manifest", testing::developmentPublicKey(), 1800000000,
                       Machine{6, "windows", "x64", false});
  // Code 2 with the relative package joined to the manifest's folder shows that the tool's
  // signature and body layout match what readManifest expects.
  EXPECT_EQ(e.code, 2) << e.message;
  ASSERT_TRUE(e.package.has_value());
  EXPECT_EQ(e.package->url, "http://h/u/p.tar");
}

}  // namespace
}  // namespace velmora::update
