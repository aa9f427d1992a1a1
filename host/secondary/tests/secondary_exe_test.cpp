// The real velmora.exe opening its secondary windows, with the probe as the UI program of every
// window: the first run from start to the next start, and each route's entry argument,
// placement, forwarding and reuse at 96 DPI and at a raised DPI, up to the exit that closes the
// windows whose pages save.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "core/text_util.h"
#include "probe_fixture.h"
#include "running_velmora.h"
#include "secondary/secondary_route.h"
#include "window/monitor.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::hasLine;
using probe::pumpUntil;

constexpr UINT kTrayCallback = WM_APP + 1;
constexpr UINT kActivation = WM_APP + 2;
constexpr WPARAM kTrayPreference = 401;
constexpr WPARAM kTrayAbout = 402;
constexpr WPARAM kTrayCreateCards = 404;
constexpr WPARAM kTrayExit = 410;

const std::string kCall = "call org.qorbix.velmora/window ";
const std::string kListenWindow = "listen org.qorbix.velmora/window.event\n";
const std::string kWindowEvent = "event org.qorbix.velmora/window.event success ";

using test::CopyOptions;
using test::RunningVelmora;
using test::VelmoraCopy;

bool isHiddenFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(utf8ToUtf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

size_t countLines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(SecondaryExeTest, FirstRunShowsTheGuideAloneUntilItClosesAndNeverAgain) {
  VelmoraCopy app(CopyOptions{.pastFirstRun = false});
  app.scripts(
      kListenWindow,
      {{"guide", kListenWindow + kCall + "setSystemPreference {\"enable_sound\":\"false\"}\n" +
                     kCall + "setHotkeyPreference {\"show_hotkey\":\"Alt+V\"}\nmark written\n"}});
  {
    RunningVelmora first(app);
    const HWND primary = first.primary();
    ASSERT_NE(primary, nullptr);
    const HWND guide = first.newSecondary({});
    ASSERT_NE(guide, nullptr) << "no guide on the first run";
    ASSERT_TRUE(app.waitFor("mark written", "guide"));
    EXPECT_EQ(app.lines("guide")[0], "arg 0 \"window://guide\"");
    const std::string settings = app.data() + "\\settings.ini";
    wchar_t value[32] = {};
    GetPrivateProfileStringW(L"system", L"enable_sound", L"", value, 32,
                             utf8ToUtf16(settings).c_str());
    EXPECT_STREQ(value, L"false");
    GetPrivateProfileStringW(L"hotkey", L"show_hotkey", L"", value, 32,
                             utf8ToUtf16(settings).c_str());
    EXPECT_STREQ(value, L"Alt+V");

    // Tray clicks, the tray's about item and a second start all leave the panel hidden.
    PostMessageW(primary, kTrayCallback, 0, NIN_SELECT);
    PostMessageW(primary, kActivation, 0, 0);
    PostMessageW(primary, WM_COMMAND, kTrayAbout, 0);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(primary, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    probe::pumpFor(300ms);
    EXPECT_FALSE(IsWindowVisible(primary));
    EXPECT_EQ(first.secondaries(), std::vector<HWND>{guide}) << "about shows the guide instead";
    EXPECT_FALSE(isHiddenFile(app.data() + "\\.flag"));

    // Closing the guide ends the first run: the panel shows and the marker is written, hidden.
    PostMessageW(guide, WM_CLOSE, 0, 0);
    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
    EXPECT_TRUE(pumpUntil([&] { return isHiddenFile(app.data() + "\\.flag"); }, 10s));
    EXPECT_TRUE(hasLine(app.lines("guide"), kWindowEvent + "\"close\""));
    // The window goes once its page has answered the close, which can come after the panel shows.
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(guide); }, 10s)) << "the guide stayed";
    PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
    EXPECT_EQ(first.wait(), 0u);
  }
  {
    RunningVelmora again(app);
    const HWND primary = again.primary();
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return countLines(app.lines(), "done") == 2; }, 20s));
    probe::pumpFor(300ms);
    EXPECT_TRUE(again.secondaries().empty()) << "guide opened again";
    EXPECT_EQ(countLines(app.lines("guide"), "started"), 1u);
    PostMessageW(primary, kTrayCallback, 0, NIN_SELECT);
    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(primary) != FALSE; }, 10s));
    PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
    EXPECT_EQ(again.wait(), 0u);
  }
}

// While the preference window is open the settings hotkeys are free, so its hotkey page can record
// any combination; closing it takes them back from the settings file.
TEST(SecondaryExeTest, ThePreferenceWindowFreesTheSettingsHotkeysUntilItCloses) {
  VelmoraCopy app;
  app.writeSettings("[hotkey]\r\nopen_close=Control/17, Alt/18, O/79\r\n");
  app.scripts(kListenWindow, {{"preference", kListenWindow}});
  RunningVelmora process(app);
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  ASSERT_TRUE(app.waitFor("done"));

  // Each probe registers on a window of the test's own thread and gives the combination back.
  const HWND probeWindow =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(probeWindow, nullptr);
  auto combinationIsFree = [&] {
    const bool registered = RegisterHotKey(probeWindow, 1, MOD_CONTROL | MOD_ALT, 'O') != FALSE;
    if (registered) UnregisterHotKey(probeWindow, 1);
    return registered;
  };
  EXPECT_FALSE(combinationIsFree()) << "velmora holds its open-close hotkey";

  PostMessageW(primary, WM_COMMAND, kTrayPreference, 0);
  const HWND preference = process.newSecondary({});
  ASSERT_NE(preference, nullptr);
  ASSERT_TRUE(app.waitFor("done", "preference"));
  EXPECT_TRUE(pumpUntil(combinationIsFree, 10s)) << "held while the preference window is open";

  PostMessageW(preference, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return !IsWindow(preference); }, 10s));
  // The window's destruction registers them again before its handle is gone; polling here
  // could itself hold the combination at that moment.
  EXPECT_FALSE(combinationIsFree()) << "not taken back on close";

  DestroyWindow(probeWindow);
  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
}

// The current user's display DPI for programs started from now on, put back afterwards.
class SystemDpi {
 public:
  explicit SystemDpi(DWORD dpi) {
    DWORD size = sizeof old_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old_,
                        &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~SystemDpi() {
    if (had_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &old_, sizeof old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }

 private:
  static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
  DWORD old_ = 0;
  bool had_ = false;
};

void runEveryRoute(unsigned dpi) {
  SystemDpi systemDpi(dpi);
  // No first run (the default of a copy): the guide is not in the way.
  VelmoraCopy app;
  // The panel opens the card windows each time it is shown (the test shows it).
  const std::string next = "waitEvent org.qorbix.velmora/window.event afterShow\n";
  const std::string page = kListenWindow + kCall + "isWindowAutoHideEnabled\n";
  app.scripts(kListenWindow + next + kCall + "openCardEditWindow \"c1\"\n" + next + kCall +
                  "openCardEditWindow \"c2\"\n" + next + kCall + "openCardEditWindow \"c2\"\n" +
                  next + kCall + "openCardPreviewWindow \"p1\"\n",
              {{"about", page},
               {"preference", page},
               {"createCard", page},
               {"editor", page},
               {"preview", page}});
  RunningVelmora process(app);
  const HWND primary = process.primary();
  ASSERT_NE(primary, nullptr);
  ASSERT_TRUE(app.waitFor("reply listen org.qorbix.velmora/window.event success null"));

  struct Step {
    RouteKind kind;
    std::string route;
    std::function<void()> open;
  };
  auto tray = [&](WPARAM item) { return [=] { PostMessageW(primary, WM_COMMAND, item, 0); }; };
  auto showPanel = [&] { PostMessageW(primary, kActivation, 0, 0); };
  const std::string editReply = "reply openCardEditWindow success null";
  const Step steps[] = {
      {RouteKind::kAbout, "about", tray(kTrayAbout)},
      {RouteKind::kPreference, "preference", tray(kTrayPreference)},
      {RouteKind::kCreateCard, "createCard", tray(kTrayCreateCards)},
      {RouteKind::kEditor, "editor/c1", showPanel},
      {RouteKind::kPreview, "preview/p1", [&] {
         // Two more shows: the editor is reused for c2, then asked for c2 again. Each show waits
         // for the panel's script to wait for it again (it does after the reply).
         auto replies = [&](size_t n) {
           return pumpUntil([&] { return countLines(app.lines(), editReply) == n; });
         };
         ASSERT_TRUE(replies(1));
         showPanel();
         ASSERT_TRUE(app.waitFor(kWindowEvent + "\"pathChanged:editor/c2\"", "editor"));
         ASSERT_TRUE(replies(2));
         showPanel();
         ASSERT_TRUE(replies(3));
         showPanel();
       }}};
  std::vector<HWND> known;
  const MonitorArea area = monitorRect(nullptr, POINT{0, 0}, true);
  for (const Step& step : steps) {
    const RouteTraits& traits = routeTraits(step.kind);
    SCOPED_TRACE(std::string(traits.name) + " at " + std::to_string(dpi));
    step.open();
    const HWND window = process.newSecondary(known);
    ASSERT_NE(window, nullptr);
    known.push_back(window);
    ASSERT_TRUE(app.waitFor("done", traits.name));
    const std::vector<std::string> lines = app.lines(traits.name);
    EXPECT_EQ(lines[0], "arg 0 " + probe::quoteJson("window://" + step.route));
    EXPECT_EQ(lines[1], "started");
    EXPECT_TRUE(hasLine(lines, traits.forwardsCalls
                                   ? "reply isWindowAutoHideEnabled success true"
                                   : "reply isWindowAutoHideEnabled error \"UNAVAILABLE\" "
                                     "\"isWindowAutoHideEnabled\" null"));
    const RECT place =
        secondaryPlacement(traits.width, traits.height, traits.centred, area.rect, dpi);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, place.left);
    EXPECT_EQ(rect.top, place.top);
    EXPECT_EQ(rect.right - rect.left, place.right);
    EXPECT_EQ(rect.bottom - rect.top, place.bottom);
    EXPECT_TRUE(IsWindowVisible(window));
  }
  EXPECT_EQ(countLines(app.lines("editor"), kWindowEvent + "\"pathChanged:editor/c2\""), 1u);
  EXPECT_EQ(countLines(app.lines("editor"), "started"), 1u) << "one editor window";

  // The exit closes the windows whose pages save, before anything goes.
  PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
  EXPECT_EQ(process.wait(), 0u);
  for (const char* kind : {"editor", "createCard", "preference"}) {
    const std::vector<std::string> lines = app.lines(kind);
    const int close = probe::lineIndex(lines, kWindowEvent + "\"close\"");
    EXPECT_GE(close, 0) << kind;
    EXPECT_LT(close, probe::lineIndex(lines, "shutdown")) << kind;
  }
  for (const char* kind : {"about", "preview"}) {
    EXPECT_FALSE(hasLine(app.lines(kind), kWindowEvent + "\"close\"")) << kind;
  }
}

TEST(SecondaryExeTest, EveryRouteOpensPlacesForwardsAndReusesAt96Dpi) {
  runEveryRoute(96);
}

TEST(SecondaryExeTest, EveryRouteOpensPlacesForwardsAndReusesAtARaisedDpi) {
  runEveryRoute(144);
}

}  // namespace
}  // namespace velmora::host
