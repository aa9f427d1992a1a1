/*
 * Tests the archive side of updating: which entry names unpackPackage accepts, that a well-formed
 * ustar archive unpacks its files and folders, and that escaping, linked, extended-header,
 * folder-only and damaged archives are refused with an error message. It also tests how
 * move_update swaps package files into a program folder. Archives are built in memory with
 * makeUstar and written into a fresh scratch folder, which each test removes at its end. The
 * MoveUpdateTest fixture lays out a program folder with two old files and a user folder, plus a
 * package with one replacing file and one new file.
 */
#include <gtest/gtest.h>

#include "move_update.h"
#include "package.h"
#include "update_test_support.h"
#include "velmora/update.h"

namespace velmora::update {
namespace {

namespace fs = std::filesystem;
using testing::makeUstar;
using testing::readWhole;
using testing::scratchFolder;
using testing::TarEntry;
using testing::writeWhole;

// Accepted names stay inside the target, including a leading "./" and a trailing slash for
// folders. Refused are parent steps anywhere, absolute or drive paths, backslash paths, names
// ending in a dot or a blank, the empty name, a bare "./" and control characters.
TEST(PackageTest, EntryNames) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"velmora.exe", true},
      {"./velmora.exe", true},
      {"data/app.so", true},
      {"data/", true},
      {"../velmora.exe", false},
      {"data/../../x", false},
      {"/etc/passwd", false},
      {"C:/x", false},
      {"data\\..\\..\\x", false},
      {"a/..", false},
      {"...", false},
      {"a/x. ", false},
      {"", false},
      {"./", false},
      {"a\tb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
}

TEST(PackageTest, UnpacksFilesAndFolders) {
  const fs::path root = scratchFolder("unpack");
  // Type '5' marks folder entries. The 1500-byte file spans three 512-byte blocks, the last one
  // padded, so unpacking must follow the size across block boundaries.
  writeWhole(root / "p.tar", makeUstar({{"./", "", '5'},
                                        {"./velmora.exe", "MZ new program"},
                                        {"data/", "", '5'},
                                        {"data/app.so", std::string(1500, 'z')}}));
  std::string error;
  ASSERT_TRUE(unpackPackage(root / "p.tar", root / "out", &error)) << error;
  EXPECT_EQ(readWhole(root / "out" / "velmora.exe"), "MZ new program");
  EXPECT_EQ(readWhole(root / "out" / "data" / "app.so"), std::string(1500, 'z'));
  fs::remove_all(root);
}

// Each case gets its own scratch folder and unpacks into the two-level target out/in. An entry
// escaping by one or two parent steps would land at out/evil.exe or root/evil.exe, which the
// checks after the call rule out. An archive holding only a folder also counts as a failure.
TEST(PackageTest, RefusesEscapingAndOddEntries) {
  const struct {
    const char* name;
    std::vector<TarEntry> entries;
  } cases[] = {
      {"parent folder", {{"ok.txt", "fine"}, {"../evil.exe", "MZ"}}},
      {"nested parent", {{"data/../../evil.exe", "MZ"}}},
      {"absolute", {{"/tmp/evil.exe", "MZ"}}},
      {"backslashes", {{"..\\evil.exe", "MZ"}}},
      {"symbolic link", {{"link", "", '2'}}},
      {"hard link", {{"link", "", '1'}}},
      {"extended header", {{"pax", "", 'x'}}},
      {"no files", {{"data/", "", '5'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = scratchFolder("refuse");
    writeWhole(root / "p.tar", makeUstar(c.entries));
    std::string error;
    EXPECT_FALSE(unpackPackage(root / "p.tar", root / "out" / "in", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(root / "out" / "evil.exe"));
    EXPECT_FALSE(fs::exists(root / "evil.exe"));
    fs::remove_all(root);
  }
}

TEST(PackageTest, RefusesDamagedArchives) {
  const fs::path root = scratchFolder("damaged");
  std::string archive = makeUstar({{"a.txt", std::string(700, 'a')}});
  std::string badSum = archive;
  badSum[0] = 'b';  // the name changes, the checksum does not
  // With 700 bytes of content the archive is a 512-byte header, 1024 content bytes and a 1024-byte
  // end, 2560 in all. Cutting at 900 stops 388 bytes into the content.
  const std::string cut = archive.substr(0, 900);
  for (const std::string& bytes : {badSum, cut}) {
    writeWhole(root / "p.tar", bytes);
    std::string error;
    EXPECT_FALSE(unpackPackage(root / "p.tar", root / "out", &error));
  }
  fs::remove_all(root);
}

// The program folder holds velmora.exe, common.dll and user.data/settings.ini. The package under
// data/.upgrade holds a newer velmora.exe and a new data/app.so. The old folder is where replaced
// files are expected to go.
class MoveUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratchFolder("move");
    program = root / "program";
    package = root / "data" / ".upgrade";
    old = program / ".old";
    writeWhole(program / "velmora.exe", "old program");
    writeWhole(program / "common.dll", "old library");
    writeWhole(program / "user.data" / "settings.ini", "kept");
    writeWhole(package / "velmora.exe", "new program");
    writeWhole(package / "data" / "app.so", "new ui");
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root, program, package, old;
};

TEST_F(MoveUpdateTest, MovesFilesAndKeepsReplacedOnes) {
  const int moved =
      move_update(package.string().c_str(), program.string().c_str(), old.string().c_str());
  // Only the two package files count: velmora.exe is replaced, with its old copy kept under .old,
  // and data/app.so is added. common.dll and the user data are absent from the package and stay as
  // they were. The emptied package folder is removed.
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(readWhole(program / "velmora.exe"), "new program");
  EXPECT_EQ(readWhole(program / "data" / "app.so"), "new ui");
  EXPECT_EQ(readWhole(program / "common.dll"), "old library");
  EXPECT_EQ(readWhole(old / "velmora.exe"), "old program");
  EXPECT_EQ(readWhole(program / "user.data" / "settings.ini"), "kept");
  EXPECT_FALSE(fs::exists(package));
}

TEST_F(MoveUpdateTest, FailureRollsEverythingBack) {
  // "data" is a file in the program folder, so "data/app.so" cannot be placed after
  // "velmora.exe" was already swapped.
  writeWhole(program / "data", "a file where the package has a folder");
  const int result =
      move_update(package.string().c_str(), program.string().c_str(), old.string().c_str());
  // After the failure, the velmora.exe that was already swapped is back. The package still holds
  // both files, and nothing remains in the old folder.
  EXPECT_EQ(result, UPDATE_ERROR_MOVE);
  EXPECT_EQ(readWhole(program / "velmora.exe"), "old program");
  EXPECT_EQ(readWhole(program / "data"), "a file where the package has a folder");
  EXPECT_EQ(readWhole(package / "velmora.exe"), "new program");
  EXPECT_EQ(readWhole(package / "data" / "app.so"), "new ui");
  EXPECT_FALSE(fs::exists(old / "velmora.exe"));
}

// A missing package folder and an empty one both give a negative result and leave the program
// unchanged.
TEST_F(MoveUpdateTest, MissingOrEmptyPackageMovesNothing) {
  fs::create_directories(root / "empty");
  EXPECT_LT(move_update((root / "nothing").string().c_str(), program.string().c_str(),
                        old.string().c_str()),
            0);
  EXPECT_LT(move_update((root / "empty").string().c_str(), program.string().c_str(),
                        old.string().c_str()),
            0);
  EXPECT_EQ(readWhole(program / "velmora.exe"), "old program");
}

}  // namespace
}  // namespace velmora::update
