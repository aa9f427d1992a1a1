/*
 * Tests the host's auto-start setting against the current user's Run registry key:
 * isAutoStartEnabled, setAutoStart and the system settings section prepared for the UI. The
 * fixture opens the key, saves and deletes the value under test before each test and restores the
 * saved value afterwards, so each test starts without a value and the user's real entry survives.
 * readValue and setString read and write that value directly as a string to set up and check each
 * case.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "core/module_path.h"
#include "core/settings.h"
#include "temp_folder.h"

namespace velmora::host {
namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValue[] = L"org.qorbix.velmora";

// Works on the real Run key of the current user and puts back whatever was there.
class AutoStart : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    saved = readValue();
    RegDeleteValueW(key, kValue);
  }
  void TearDown() override {
    RegDeleteValueW(key, kValue);
    if (saved) setString(*saved);
    RegCloseKey(key);
  }

  std::optional<std::wstring> readValue() {
    wchar_t buffer[2048];
    // The size is in bytes; a value longer than the buffer makes RegGetValueW fail, so it reads as
    // absent.
    DWORD bytes = sizeof buffer;
    if (RegGetValueW(key, nullptr, kValue, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(buffer);
  }
  void setString(const std::wstring& text) {
    // The byte count includes the terminating null character.
    ASSERT_EQ(RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  HKEY key = nullptr;
  std::optional<std::wstring> saved;
};

// Inverts the letter case of each character, to show that the path comparison ignores case.
std::wstring swapCase(std::wstring text) {
  for (wchar_t& c : text) c = iswupper(c) ? towlower(c) : towupper(c);
  return text;
}

TEST_F(AutoStart, ReadsTheRunValueAgainstTheExecutablePath) {
  const std::wstring path = executablePath();
  struct Case {
    const char* name;
    std::optional<std::wstring> value;
    bool enabled;
  };
  const Case cases[] = {
      {"absent", std::nullopt, false},
      {"same path", path, true},
      {"other letter case", swapCase(path), true},
      {"other program", L"C:\\Other\\velmora.exe", false},
      {"empty", L"", false},
      {"longer than the buffer", path + std::wstring(300, L'x'), false},
  };
  // Each case starts from a deleted value, so "absent" really has none.
  for (const Case& c : cases) {
    RegDeleteValueW(key, kValue);
    if (c.value) setString(*c.value);
    EXPECT_EQ(isAutoStartEnabled(), c.enabled) << c.name;
  }
  const DWORD number = 1;
  // A value of the right name but of DWORD type must not count as enabled.
  RegSetValueExW(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  EXPECT_FALSE(isAutoStartEnabled()) << "not a string";
}

TEST_F(AutoStart, EnableWritesThePathOnlyWhenMissing) {
  EXPECT_TRUE(setAutoStart(true));
  EXPECT_EQ(readValue(), executablePath());
  EXPECT_TRUE(isAutoStartEnabled());
  DWORD type = 0;
  RegQueryValueExW(key, kValue, nullptr, &type, nullptr, nullptr);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  // Already there in another letter case: nothing is written.
  const std::wstring other = swapCase(executablePath());
  setString(other);
  // false means nothing was written: a path already present in any letter case stays as it is.
  EXPECT_FALSE(setAutoStart(true));
  EXPECT_EQ(readValue(), other);

  // A stale path of another copy is replaced.
  setString(L"C:\\Old\\velmora.exe");
  EXPECT_TRUE(setAutoStart(true));
  EXPECT_EQ(readValue(), executablePath());
}

TEST_F(AutoStart, DisableSucceedsAlsoWithoutAValue) {
  EXPECT_TRUE(setAutoStart(false));
  setString(executablePath());
  EXPECT_TRUE(setAutoStart(false));
  EXPECT_FALSE(readValue().has_value());
  EXPECT_FALSE(isAutoStartEnabled());
}

TEST_F(AutoStart, SystemSectionForTheUiShowsTheLiveState) {
  test::TempFolder folder;
  const std::wstring settings = folder / L"settings.ini";
  ASSERT_TRUE(writeSettingsSection(settings, kSystemSection,
                                   {{"auto_start", "true"}, {"enable_sound", "true"}}));
  // The stored auto_start text is ignored: the UI section shows the registry's live state, false
  // without a value, true once the path is written.
  EXPECT_EQ(readSystemSectionForUi(settings),
            (SettingsSection{{"auto_start", "false"}, {"enable_sound", "true"}}));
  setString(executablePath());
  ASSERT_TRUE(writeSettingsSection(settings, kSystemSection, {{"auto_start", "false"}}));
  EXPECT_EQ(readSystemSectionForUi(settings).at("auto_start"), "true");
  EXPECT_FALSE(hasPackageIdentity());
}

}  // namespace
}  // namespace velmora::host
