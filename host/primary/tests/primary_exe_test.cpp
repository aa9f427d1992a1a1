// The real velmora.exe with the probe as its UI program: closing the panel only hides it, the
// activation message shows it, and the tray menu's exit item ends the program with code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "probe_fixture.h"
#include "running_velmora.h"

namespace {

using namespace velmora;
using namespace std::chrono_literals;
using host::test::RunningVelmora;
using host::test::VelmoraCopy;

constexpr UINT kActivationMessage = WM_APP + 2;

TEST(PrimaryExeTest, RestartAppEndsThisInstanceAndStartsANewOne) {
  VelmoraCopy copy;
  copy.scripts("call org.qorbix.velmora/window restartApp\n");
  RunningVelmora first(copy);
  ASSERT_TRUE(first.started());
  // The first instance has read its script once it started; the relaunched one reads this.
  ASSERT_TRUE(copy.waitFor("started", "", 30s));
  copy.scripts("mark relaunched\n");
  EXPECT_EQ(first.wait(15s), 0u);

  ASSERT_TRUE(copy.waitFor("mark relaunched", "", 30s)) << "no new instance";
  RunningVelmora second = RunningVelmora::successorOf(copy.exe(), first.id());
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.exitThroughTray(), 0u);
}

TEST(PrimaryExeTest, CloseHidesActivationShowsAndTrayExitEndsWithZero) {
  // Portable use: the data folder sits beside the executable. Not a first run: the guide would
  // hold the panel back.
  VelmoraCopy copy;
  copy.scripts("listen org.qorbix.velmora/window.event\n");
  RunningVelmora process(copy);

  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr) << "no primary window";
  ASSERT_TRUE(copy.waitFor("done", "", 30s));
  EXPECT_FALSE(IsWindowVisible(primary));

  PostMessageW(primary, kActivationMessage, 0, 0);
  EXPECT_TRUE(probe::pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }));
  // The probe in the other process writes its log on its own time: a loaded host can show the
  // window before the line lands.
  EXPECT_TRUE(copy.waitFor("event org.qorbix.velmora/window.event success \"afterShow\""));

  PostMessageW(primary, WM_CLOSE, 0, 0);
  EXPECT_TRUE(probe::pumpUntil([&] { return IsWindowVisible(primary) == FALSE; }));
  probe::pumpFor(300ms);
  EXPECT_TRUE(process.running()) << "a close must only hide the panel";
  EXPECT_TRUE(IsWindow(primary));

  EXPECT_EQ(process.exitThroughTray(), 0u);
  EXPECT_TRUE(probe::hasLine(copy.lines(), "shutdown"));
}

}  // namespace
