/*
 * Tests the settings file functions against real files in a temporary folder. The cases cover
 * reading a section, writing one while keeping other keys, the UTF-16 file with its byte order
 * mark, reporting failed writes, and protecting the sync password. The helpers read the file back
 * independently, through its raw bytes or through the platform's own profile reader. This lets
 * tests check what is on disk, not only what the settings code reads back. Each test gets a fresh
 * folder from the fixture.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/text_util.h"
#include "temp_folder.h"

namespace velmora::host {
namespace {

using test::TempFolder;

const std::string kChinese = "\xE5\x89\xAA\xE8\xB4\xB4\xE6\x9D\xBF";  // three CJK characters

// The file's raw text, whatever encoding the platform chose.
std::wstring rawText(const std::wstring& path) {
  // A leading FF FE is the UTF-16 little-endian byte order mark, and the rest is taken as UTF-16
  // code units, with an odd trailing byte dropped. Any other file is widened byte by byte, which
  // is enough for ASCII searches.
  const std::string bytes = test::readFile(path);
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  }
  return std::wstring(bytes.begin(), bytes.end());
}

// Reads one stored value through the platform, bypassing the settings code, so the stored form of
// a protected password can be inspected. A missing key gives an empty string.
std::wstring rawValue(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[4096] = {};
  GetPrivateProfileStringW(section, key, L"", buffer, 4096, path.c_str());
  return buffer;
}

// A file written by hand, as an older version or a user may have left it.
void writeUtf16File(const std::wstring& path, const std::wstring& text) {
  // Prepends the FF FE byte order mark, then writes the raw bytes of the wide characters, two
  // bytes per character.
  std::string bytes = "\xFF\xFE";
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  test::writeFile(path, bytes);
}

class SettingsFile : public testing::Test {
 protected:
  TempFolder folder;
  std::wstring path = folder / L"settings.ini";
};

// An empty section comes back for a missing file, for a section absent from an existing file, and
// for an empty path.
TEST_F(SettingsFile, MissingFileOrSectionReadsEmpty) {
  EXPECT_TRUE(readSettingsSection(path, kSystemSection).empty());
  ASSERT_TRUE(writeSettingsSection(path, kHotkeySection, {{"open_close", "Alt/18, V/86"}}));
  EXPECT_TRUE(readSettingsSection(path, kSystemSection).empty());
  EXPECT_TRUE(readSettingsSection(L"", kSystemSection).empty());
}

// The first write creates the file starting with the UTF-16 byte order mark, which is what lets
// non-ASCII values survive.
TEST_F(SettingsFile, NewFileKeepsNonAsciiValues) {
  const SettingsSection values{{"enable_sound", "true"}, {"tag_name", kChinese}, {"empty", ""}};
  ASSERT_TRUE(writeSettingsSection(path, kSystemSection, values));
  const std::string bytes = test::readFile(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The empty value is stored but, like every empty value, not read back.
  EXPECT_EQ(readSettingsSection(path, kSystemSection),
            (SettingsSection{{"enable_sound", "true"}, {"tag_name", kChinese}}));
  EXPECT_NE(rawText(path).find(L"empty="), std::wstring::npos);
}

// A write merges into the section: keys that are not given keep their stored values, and other
// sections are left untouched.
TEST_F(SettingsFile, WriterKeepsKeysThatAreNotInTheMap) {
  ASSERT_TRUE(writeSettingsSection(path, kSyncSection,
                                   {{"sync_url", "https://a/dav"}, {"sync_user", "me"}}));
  ASSERT_TRUE(writeSettingsSection(path, kSystemSection, {{"auto_clean_card", "true"}}));
  ASSERT_TRUE(writeSettingsSection(path, kSyncSection, {{"sync_url", "https://b/dav"}}));
  EXPECT_EQ(readSettingsSection(path, kSyncSection),
            (SettingsSection{{"sync_url", "https://b/dav"}, {"sync_user", "me"}}));
  EXPECT_EQ(readSettingsSection(path, kSystemSection),
            (SettingsSection{{"auto_clean_card", "true"}}));
}

// From a hand-written file, everything after the first '=' is the value. Entries with an empty
// value or no '=' are dropped, an empty key is kept, the later duplicate wins, and reading stops
// at the next section.
TEST_F(SettingsFile, ReaderTakesTheEntryFormsOfAHandWrittenFile) {
  writeUtf16File(path,
                 L"[system]\r\na=b=c\r\nends=\r\nnoeq\r\n=v\r\ndup=1\r\ndup=2\r\nname=\u526a\u8d34"
                 L"\u677f\r\n[hotkey]\r\nopen_close=x\r\n");
  EXPECT_EQ(readSettingsSection(path, kSystemSection),
            (SettingsSection{{"a", "b=c"}, {"", "v"}, {"dup", "2"}, {"name", kChinese}}));
}

// An empty key and a value containing '=' both survive a read, write, read cycle.
TEST_F(SettingsFile, SectionReadBackWritesBackUnchanged) {
  writeUtf16File(path, L"[system]\r\n=v\r\na=b=c\r\n");
  const SettingsSection read = readSettingsSection(path, kSystemSection);
  ASSERT_TRUE(writeSettingsSection(path, kSystemSection, read));
  EXPECT_EQ(readSettingsSection(path, kSystemSection), read);
}

// A write to a missing folder or to an empty path fails and creates no file. A mixed write returns
// false yet still stores the valid key, leaving k as old and m as 1.
TEST_F(SettingsFile, FailedWriteIsReported) {
  const std::wstring nowhere = folder / L"missing\\settings.ini";
  EXPECT_FALSE(writeSettingsSection(nowhere, kSystemSection, {{"enable_sound", "true"}}));
  EXPECT_FALSE(test::exists(nowhere));
  EXPECT_FALSE(writeSettingsSection(L"", kSystemSection, {{"enable_sound", "true"}}));
  // A value that is not UTF-8 is not stored; the others are.
  ASSERT_TRUE(writeSettingsSection(path, kSystemSection, {{"k", "old"}}));
  EXPECT_FALSE(writeSettingsSection(path, kSystemSection, {{"k", "\xC3\x28"}, {"m", "1"}}));
  EXPECT_EQ(readSettingsSection(path, kSystemSection), (SettingsSection{{"k", "old"}, {"m", "1"}}));
}

// The password is stored as Base64 text that contains neither the clear password nor a piece of
// it, and it reads back as the clear text. Clearing it leaves it absent or empty, and the same key
// in the system section is stored exactly as written.
TEST_F(SettingsFile, SyncPasswordIsNeverStoredInClear) {
  const std::string password = "p\xC3\xA4ss=w0rd " + kChinese;
  ASSERT_TRUE(
      writeSettingsSection(path, kSyncSection, {{"sync_password", password}, {"sync_user", "me"}}));
  const std::wstring stored = rawValue(path, kSyncSection, L"sync_password");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(rawText(path).find(utf8ToUtf16(password)), std::wstring::npos);
  EXPECT_EQ(rawText(path).find(L"w0rd"), std::wstring::npos);
  EXPECT_TRUE(base64Decode(utf16ToUtf8(stored)).has_value());
  const SettingsSection read = readSettingsSection(path, kSyncSection);
  EXPECT_EQ(read.at("sync_password"), password);
  EXPECT_EQ(read.at("sync_user"), "me");
  // Clearing the password replaces the stored one as well.
  ASSERT_TRUE(writeSettingsSection(path, kSyncSection, {{"sync_password", ""}}));
  const SettingsSection cleared = readSettingsSection(path, kSyncSection);
  EXPECT_TRUE(cleared.count("sync_password") == 0 || cleared.at("sync_password").empty());
  // Only the sync section protects it.
  ASSERT_TRUE(writeSettingsSection(path, kSystemSection, {{"sync_password", "x"}}));
  EXPECT_EQ(rawValue(path, kSystemSection, L"sync_password"), L"x");
}

// A clear password found in the file reads back unchanged. Writing the section again replaces it
// with a protected form that still reads back as the same password.
TEST_F(SettingsFile, LegacyClearPasswordReadsBackAndIsProtectedOnTheNextWrite) {
  // "aGVsbG8=" is valid Base64 but no protected blob: it stays a plain password too.
  for (const std::wstring legacy : {L"hunter2", L"aGVsbG8="}) {
    writeUtf16File(path, L"[sync]\r\nsync_url=https://a/dav\r\nsync_password=" + legacy + L"\r\n");
    SettingsSection read = readSettingsSection(path, kSyncSection);
    ASSERT_EQ(read.at("sync_password"), utf16ToUtf8(legacy));
    read["sync_url"] = "https://b/dav";
    ASSERT_TRUE(writeSettingsSection(path, kSyncSection, read));
    const std::wstring stored = rawValue(path, kSyncSection, L"sync_password");
    EXPECT_NE(stored, legacy);
    EXPECT_EQ(rawText(path).find(L"=" + legacy + L"\r\n"), std::wstring::npos);
    EXPECT_EQ(readSettingsSection(path, kSyncSection).at("sync_password"), utf16ToUtf8(legacy));
  }
}

}  // namespace
}  // namespace velmora::host
