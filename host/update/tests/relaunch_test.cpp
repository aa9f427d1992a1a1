/*
 * Starts a helper program that lies next to the test executable and waits for the marker file
 * named after it with a .ran suffix, once through relaunchProgram and once through
 * Win32UpdateSystem::startHidden. The second test also covers the system's signature verification,
 * machine facts and executable path.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "relaunch.h"
#include "update_host.h"

namespace velmora::host {
namespace {

namespace fs = std::filesystem;

fs::path helperProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path() / L"update_test_helper.exe";
}

bool waitForFile(const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file);
}

TEST(RelaunchTest, StartsTheProgramWithItsCommandLine) {
  const fs::path helper = helperProgram();
  const fs::path marker = fs::path(helper.wstring() + L".ran");
  // A marker left by an earlier run would otherwise satisfy the wait at once.
  fs::remove(marker);
  ASSERT_TRUE(relaunchProgram(helper.wstring(), L"\"" + helper.wstring() + L"\" --again"));
  ASSERT_TRUE(waitForFile(marker));
  // A program path that does not exist makes CreateProcessW fail, so the answer is false.
  EXPECT_FALSE(relaunchProgram(L"C:\\no\\such\\program.exe", L"x"));
}

TEST(Win32UpdateSystemTest, StartsHiddenAndRefusesUnsignedPrograms) {
  Win32UpdateSystem system;
  const fs::path helper = helperProgram();
  EXPECT_FALSE(system.verifyCodeSignature(helper));  // our test build carries no signature
  const fs::path marker = fs::path(helper.wstring() + L".ran");
  fs::remove(marker);
  ASSERT_TRUE(system.startHidden(helper));
  EXPECT_TRUE(waitForFile(marker));
  const MachineFacts facts = system.machineFacts();
  EXPECT_EQ(facts.arch, "x64");
  // Two dots means three numeric parts, as in 10.0.19045.
  EXPECT_EQ(std::count(facts.osVersion.begin(), facts.osVersion.end(), '.'), 2);
  EXPECT_FALSE(system.executablePath().empty());
}

}  // namespace
}  // namespace velmora::host
