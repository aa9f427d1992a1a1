// The primary window in this process with the probe UI program: the strip, the hide handshake,
// the tray icon and menu, the close and activation messages and the panel's method table.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <chrono>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "primary/primary_window.h"
#include "primary/strip_geometry.h"
#include "probe_fixture.h"
#include "velmora/common.h"
#include "window/monitor.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::hasLine;
using probe::OtherProgram;
using probe::pumpUntil;

// Lines of the probe's script and log. The script lines name a channel method or event; the log
// lines start with these prefixes.
const std::string kCall = "call org.qorbix.velmora/window ";
const std::string kListenWindow = "listen org.qorbix.velmora/window.event\n";
const std::string kListenPasteboard = "listen org.qorbix.velmora/pasteboard.event\n";
const std::string kWindowEvent = "event org.qorbix.velmora/window.event success ";
const std::string kPasteboardEvent = "event org.qorbix.velmora/pasteboard.event success ";

// Records every hide and the tray icon's state after each settings application, so tests can check
// the order of calls the window makes on itself.
class TestPrimaryWindow : public PrimaryWindow {
 public:
  using PrimaryWindow::PrimaryWindow;
  using PrimaryWindow::sendPasteboardEvent;

  // (force, visible before) of every hide.
  std::vector<std::pair<bool, bool>> hides;
  // Whether the tray icon was shown after each application of the general settings.
  std::vector<bool> iconAfterApply;
  void applySystem(const SettingsSection& values) override {
    PrimaryWindow::applySystem(values);
    iconAfterApply.push_back(trayIcon()->added());
  }
  // The visibility is read before the base hide runs. This shows whether the panel was still shown
  // when each hide arrived.
  bool hide(bool force) override {
    hides.emplace_back(force, IsWindowVisible(windowHandle_) != FALSE);
    return PrimaryWindow::hide(force);
  }
};

// Each fixture gets its own temporary folder holding the probe script and log, settings.ini, the
// cards folder and the database. Tests therefore share no state.
struct Fixture {
  probe::TempFolder folder;
  std::string script = folder.file("script.txt");
  std::string log = folder.file("probe.log");
  HostConfig config;
  std::unique_ptr<TestPrimaryWindow, Win32WindowRelease> window;

  explicit Fixture(const std::string& text, const std::string& settings = "") {
    probe::writeFile(script, text);
    // Without settings text no settings.ini is written, and the window starts from its defaults.
    if (!settings.empty()) probe::writeFile(folder.file("settings.ini"), settings);
    config.settingsPath = utf8ToUtf16(folder.file("settings.ini"));
    config.dataDirectory = folder.path();
    config.cardsDirectory = folder.file("cards");
    config.database = open_database(folder.file("pasteboard.db").c_str());
    // The arguments point the probe UI program at this fixture's script and log.
    window.reset(new TestPrimaryWindow(config, {"--probe-script=" + script, "--probe-log=" + log}));
  }
  ~Fixture() {
    // The window is released before the database is closed, because the window works on
    // config.database until it goes away.
    window.reset();
    if (config.database != 0) close_database(config.database);
  }
  HWND handle() const { return window->windowHandle(); }
  bool visible() const { return IsWindowVisible(handle()) != FALSE; }
  std::vector<std::string> lines() const { return probe::readLines(log); }
  bool waitFor(const std::string& line, std::chrono::milliseconds timeout = 10s) {
    return pumpUntil([&] { return hasLine(lines(), line); }, timeout);
  }
};

// The bounding box of the window's region. It stays all zero when the window has no region or an
// empty one.
RECT regionBox(HWND window) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  if (GetWindowRgn(window, region) != ERROR) GetRgnBox(region, &box);
  DeleteObject(region);
  return box;
}

// Worked cases. 1080 at 96 dpi gives 378, which is under the 400 limit. 2160 at 144 dpi gives 756,
// but the limit is 144/96 × 400 = 600. 1143 gives 400.05, capped to 400. 1 gives 0.35, truncated
// to 0. 768 at 120 dpi gives 268.8, truncated to 268.
TEST(StripGeometry, ThirtyFivePercentOfTheHeightAtMostFourHundredLogicalPixels) {
  struct Case {
    int height;
    unsigned dpi;
    int strip;
  } cases[] = {{1080, 96, 378}, {2160, 144, 600}, {2160, 96, 400}, {1000, 96, 350},
               {1143, 96, 400}, {1, 96, 0},       {768, 120, 268}};
  for (const Case& c : cases) EXPECT_EQ(stripHeight(c.height, c.dpi), c.strip) << c.height;
}

// The title passed to create is replaced by the executable's path.
TEST(PrimaryWindowTest, StartsHiddenWithAnEmptyRegionTitledWithTheExecutable) {
  Fixture f("");
  ASSERT_TRUE(f.window->create(L"ignored"));
  EXPECT_FALSE(f.visible());
  wchar_t title[MAX_PATH + 1] = {};
  GetWindowTextW(f.handle(), title, MAX_PATH + 1);
  wchar_t exe[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH + 1);
  EXPECT_STREQ(title, exe);
  const LONG_PTR styles = GetWindowLongPtrW(f.handle(), GWL_EXSTYLE);
  EXPECT_TRUE(styles & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(styles & WS_EX_TOPMOST);
  // The hidden window's region is empty, so nothing of it can be seen or clicked.
  const RECT box = regionBox(f.handle());
  EXPECT_EQ(box.right - box.left, 0);
  EXPECT_EQ(box.bottom - box.top, 0);
}

TEST(PrimaryWindowTest, ShowCoversTheMonitorAndClipsToTheBottomStrip) {
  Fixture f(kListenWindow + "waitEvent org.qorbix.velmora/window.event afterShow\n");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("reply listen org.qorbix.velmora/window.event success null"));
  ASSERT_TRUE(f.window->show());
  ASSERT_TRUE(f.waitFor("done"));
  EXPECT_TRUE(hasLine(f.lines(), kWindowEvent + "\"afterShow\""));

  // The area of the monitor holding the window. The shown panel must match it exactly.
  const MonitorArea area = monitorRect(f.handle(), POINT{0, 0}, false);
  RECT rect{};
  GetWindowRect(f.handle(), &rect);
  EXPECT_TRUE(EqualRect(&rect, &area.rect));
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The strip is recomputed with the monitor's own dpi, as the window does. A 1080-pixel monitor
  // at 96 dpi would give 378.
  const int strip = stripHeight(height, VelmoraGetDpiForMonitor(area.monitor));
  ASSERT_GT(strip, 0);
  const RECT box = regionBox(f.handle());
  EXPECT_EQ(box.left, 0);
  // The region runs the full width and covers only the bottom strip. With 1080 and 378, it starts
  // at y = 702.
  EXPECT_EQ(box.top, height - strip);
  EXPECT_EQ(box.right, width);
  EXPECT_EQ(box.bottom, height);
  RECT child{};
  GetWindowRect(f.window->childContent(), &child);
  EXPECT_EQ(child.left - rect.left, 0);
  // The UI content child sits at the strip's top edge relative to the window and is exactly as
  // large as the strip.
  EXPECT_EQ(child.top - rect.top, height - strip);
  EXPECT_EQ(child.right - child.left, width);
  EXPECT_EQ(child.bottom - child.top, strip);
  EXPECT_FALSE(f.window->isZoomed());
  f.window->zoom();
  EXPECT_TRUE(f.window->isZoomed());
}

// The probe waits 200 ms before it listens, so the show happens with nobody listening. The first
// pass checks that the missed afterShow is delivered once the UI listens. The second pass checks
// that no afterShow is sent when the panel was never shown.
TEST(PrimaryWindowTest, AUiThatListensLateHearsOfAShowItMissed) {
  for (const bool shown : {true, false}) {
    // The listen comes after the show, which found nobody listening.
    Fixture f("wait 200\n" + kListenWindow);
    ASSERT_TRUE(f.window->create(L""));
    if (shown) {
      ASSERT_TRUE(f.window->show());
    }
    ASSERT_TRUE(f.waitFor("done"));
    const std::vector<std::string> lines = f.lines();
    // Exactly one afterShow: delivered late, and not twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kWindowEvent + "\"afterShow\""), shown ? 1 : 0)
        << "shown " << shown;
  }
}

TEST(PrimaryWindowTest, HideWithAListenerWaitsForTheUiToHide) {
  Fixture f(kListenWindow + "waitEvent org.qorbix.velmora/window.event beforeHide\n" +
            "wait 200\n" + kCall + "hideWindow\n");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("reply listen org.qorbix.velmora/window.event success null"));
  f.window->show();
  f.window->hides.clear();
  // With a listener, a non-forced hide starts the handshake and returns false. It only sends
  // beforeHide and leaves the panel shown until the UI answers.
  EXPECT_FALSE(f.window->hide(false));
  EXPECT_TRUE(f.visible());
  ASSERT_TRUE(f.waitFor("reply hideWindow success null"));
  EXPECT_FALSE(f.visible());
  // The UI's own forced hide found the panel still shown: nothing hid it in between.
  const std::vector<std::pair<bool, bool>> expected{{false, true}, {true, true}};
  ASSERT_GE(f.window->hides.size(), 2u);
  // Later hides, such as one at teardown, are dropped so that only the handshake's two hides are
  // compared.
  f.window->hides.resize(2);
  EXPECT_EQ(f.window->hides, expected);
}

// Without a listener there is nobody to wait for, so the same call hides at once and returns true.
TEST(PrimaryWindowTest, HideWithoutAListenerHidesAtOnce) {
  Fixture f("");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  f.window->show();
  ASSERT_TRUE(f.visible());
  EXPECT_TRUE(f.window->hide(false));
  EXPECT_FALSE(f.visible());
}

// The probe listens but never calls hideWindow. The fallback timer, kHideFallbackMs (1500 ms),
// must still hide the panel well within 5 s.
TEST(PrimaryWindowTest, AHandshakeTheUiNeverCompletesStillHidesThePanel) {
  Fixture f(kListenWindow);
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  f.window->show();
  EXPECT_FALSE(f.window->hide(false));
  EXPECT_TRUE(f.visible());
  EXPECT_TRUE(pumpUntil([&] { return !f.visible(); }, 5s));
}

TEST(PrimaryWindowTest, ShowingAgainCancelsTheFallbackOfAnEarlierHandshake) {
  Fixture f(kListenWindow);
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  f.window->show();
  f.window->hide(false);
  // A forced hide ends the pending handshake at once. The next show must also disarm the fallback,
  // which would otherwise hide the shown panel about 1500 ms later.
  ASSERT_TRUE(f.window->hide(true));
  f.window->show();
  // The pump waits past the fallback's 1500 ms by a 500 ms margin.
  probe::pumpFor(std::chrono::milliseconds(PrimaryWindow::kHideFallbackMs + 500));
  EXPECT_TRUE(f.visible());
}

// SendMessageW is synchronous, so visibility can be checked right after each message without
// pumping.
TEST(PrimaryWindowTest, CloseOnlyHidesAndTheActivationMessageShows) {
  Fixture f("");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  SendMessageW(f.handle(), PrimaryWindow::kActivationMessage, 0, 0);
  EXPECT_TRUE(f.visible());
  SendMessageW(f.handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(f.handle()));
  EXPECT_FALSE(f.visible());
  // A tray icon selection (NIN_SELECT through the tray callback message) shows the panel again.
  SendMessageW(f.handle(), TrayIcon::kCallbackMessage, 0, NIN_SELECT);
  EXPECT_TRUE(f.visible());
}

TEST(PrimaryWindowTest, TrayMenuHoldsItsItemsAndPauseFlips) {
  Fixture f("");
  ASSERT_TRUE(f.window->create(L""));
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(300));
  ASSERT_NE(menu, nullptr);
  HMENU items = GetSubMenu(menu, 0);
  // Each item's command id and label in menu order. The entry with id 0 is the separator, whose
  // label is empty.
  const std::pair<UINT, std::wstring> expected[] = {{400, L"打开主界面(&O)"},
                                                    {404, L"连续复制(&N)"},
                                                    {401, L"设置(&P)"},
                                                    {403, L"暂停(&S)"},
                                                    {0, L""},
                                                    {402, L"关于(&A)"},
                                                    {410, L"退出(&X)"}};
  ASSERT_EQ(GetMenuItemCount(items), static_cast<int>(std::size(expected)));
  for (int i = 0; i < GetMenuItemCount(items); ++i) {
    wchar_t label[64] = {};
    GetMenuStringW(items, i, label, 64, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(items, i), expected[i].first == 0 ? 0u : expected[i].first) << i;
    EXPECT_EQ(label, expected[i].second) << i;
  }
  DestroyMenu(menu);

  EXPECT_FALSE(f.window->paused());
  // Each kTrayPause command flips paused, so two commands return it to its start.
  SendMessageW(f.handle(), WM_COMMAND, PrimaryWindow::kTrayPause, 0);
  EXPECT_TRUE(f.window->paused());
  SendMessageW(f.handle(), WM_COMMAND, PrimaryWindow::kTrayPause, 0);
  EXPECT_FALSE(f.window->paused());
  SendMessageW(f.handle(), WM_COMMAND, PrimaryWindow::kTrayShow, 0);
  EXPECT_TRUE(f.visible());
}

TEST(PrimaryWindowTest, PausedCaptureSkipsClipboardUpdates) {
  Fixture f("");
  int captures = 0;
  // The capture hook is set before create. Status 0 is expected because no create-card window is
  // open.
  f.window->hooks().capture = [&](HWND, int status) {
    EXPECT_EQ(status, 0);
    ++captures;
  };
  ASSERT_TRUE(f.window->create(L""));
  SendMessageW(f.handle(), WM_CLIPBOARDUPDATE, 0, 0);
  EXPECT_EQ(captures, 1);
  SendMessageW(f.handle(), WM_COMMAND, PrimaryWindow::kTrayPause, 0);
  // While paused, a clipboard update never reaches the capture hook.
  SendMessageW(f.handle(), WM_CLIPBOARDUPDATE, 0, 0);
  EXPECT_EQ(captures, 1);
}

// Another program in front, which copies text (a copy made while the panel is in front is not
// recorded).
std::vector<std::string> cardContents(uint64_t database) {
  std::vector<std::string> contents;
  // The callback may run several times. Each run appends the contents of its records to the vector
  // passed as the context.
  list_card(database, nullptr, 100, 0, &contents,
            [](const CardRecord* records, uint32_t count, uint32_t, void* context) {
              auto* out = static_cast<std::vector<std::string>*>(context);
              for (uint32_t i = 0; i < count; ++i) out->push_back(records[i].content);
            });
  return contents;
}

TEST(PrimaryWindowTest, CapturesACopyAsACardAndNamesItOnThePasteboardChannel) {
  Fixture f(kListenPasteboard);
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  OtherProgram other;
  // The copy comes from another program. The text is copied as UTF-16 and stored as UTF-8, which
  // the next check compares byte for byte.
  ASSERT_TRUE(other.copy(L"copied from elsewhere \u4e2d\u6587"));
  ASSERT_TRUE(pumpUntil([&] { return !cardContents(f.config.database).empty(); }, 10s));
  const std::vector<std::string> contents = cardContents(f.config.database);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(contents[0], "copied from elsewhere \xe4\xb8\xad\xe6\x96\x87");
  EXPECT_TRUE(pumpUntil(
      [&] {
        for (const std::string& line : f.lines()) {
          // rfind at position 0 tests whether the line starts with the prefix. The card id that
          // follows is not known ahead.
          if (line.rfind(kPasteboardEvent, 0) == 0) return true;
        }
        return false;
      },
      10s));

  // Pasting it back writes the clipboard itself, which capture does not record again.
  SendMessageW(f.handle(), WM_CLIPBOARDUPDATE, 0, 0);
  // Still one card: the repeated update added none.
  EXPECT_EQ(cardContents(f.config.database).size(), 1u);
}

TEST(PrimaryWindowTest, TrayIconIsAddedAndComesBackAfterATaskbarRestart) {
  // The status icon is turned on in settings, so creation must add it.
  Fixture f("", "[system]\r\nenable_status_icon=true\r\n");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_NE(f.window->trayIcon(), nullptr);
  EXPECT_TRUE(f.window->trayIcon()->wanted());
  EXPECT_TRUE(f.window->trayIcon()->added());
  ASSERT_NE(f.window->taskbarCreatedMessage(), 0u);
  // The taskbar-created message is what Windows broadcasts when the taskbar restarts. On it the
  // icon is added again.
  SendMessageW(f.handle(), f.window->taskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(f.window->trayIcon()->added());
}

TEST(PrimaryWindowTest, StatusIconSettingNeverFlipsAndStaysWithoutAShowHotkey) {
  const std::string off = kCall + "setSystemPreference {\"enable_status_icon\":\"false\"}\n";
  const std::string on = kCall + "setSystemPreference {\"enable_status_icon\":\"true\"}\n";
  // The first application is the one at creation, with no settings file: off.
  Fixture alone(off + off);
  ASSERT_TRUE(alone.window->create(L""));
  ASSERT_TRUE(alone.waitFor("done"));
  // Three entries: the application at creation, then each of the two script calls. Each time the
  // icon stays shown despite the off setting.
  EXPECT_EQ(alone.window->iconAfterApply, (std::vector<bool>{true, true, true}))
      << "without a show hotkey the icon is the only way back to the panel";

  // A registered open-close hotkey is another way back to the panel.
  Fixture withHotkey(off + off + on + on + off,
                     "[hotkey]\r\nopen_close=Control/17, Alt/18, Shift/16, F9/120\r\n");
  ASSERT_TRUE(withHotkey.window->create(L""));
  ASSERT_TRUE(withHotkey.waitFor("done"));
  // Six entries: creation, then off, off, on, on, off. With the hotkey registered, each one
  // follows the setting.
  EXPECT_EQ(withHotkey.window->iconAfterApply,
            (std::vector<bool>{false, false, false, true, true, false}));
}

// Returns the new card's id through the insert callback. It stays empty if the callback never
// runs, which the caller asserts against.
std::string insertCard(uint64_t db, const char* content) {
  std::string id;
  insert_card(db, content, "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, &id, [](const CardRecord* record, void* context) {
                *static_cast<std::string*>(context) = record->id;
              });
  return id;
}

// Returns empty when the clipboard cannot be opened or holds no Unicode text.
std::wstring clipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The card is inserted and the script rewritten before create, because the probe reads its script
// when it starts. Arguments of the wrong type (5, 7) or the wrong kind (type 1 for
// notifyDateChanged) must not produce events.
TEST(PrimaryMethodsTest, EachMethodAnswersAndSendsItsNotice) {
  Fixture f("", "[system]\r\nmove_after_paste=true\r\n");
  const std::string card = insertCard(f.config.database, "pasted text \xE2\x9C\x93");
  ASSERT_FALSE(card.empty());
  probe::writeFile(
      f.script,
      kListenPasteboard + kCall + "isWindowAutoHideEnabled\n" + kCall + "autoHideWindow false\n" +
          kCall + "isWindowAutoHideEnabled\n" + kCall + "openCardEditWindow 5\n" + kCall +
          "openCardPreviewWindow 3\n" + kCall + "notifyDataChanged {\"id\":\"t1\",\"type\":1}\n" +
          kCall + "notifyDataChanged {\"id\":\"a1\",\"type\":2}\n" + kCall +
          "notifyDataChanged {\"id\":\"c1\",\"type\":3,\"action\":9}\n" + kCall +
          "notifyCardContentChanged \"c2\"\n" + kCall + "notifyCardContentChanged 7\n" + kCall +
          "notifyDateChanged {\"id\":\"c3\",\"type\":0}\n" + kCall +
          "notifyDateChanged {\"id\":\"d1\",\"type\":1}\n" + kCall + "cleanUntagCard\n" + kCall +
          "reloadTag {\"updated\":[],\"removed\":[]}\n" + kCall + "reloadCardHotkey {}\n" + kCall +
          "syncDataStatus\n" + kCall + "getLastSyncTime\n" + kCall + "checkUpdateStatus\n" + kCall +
          "checkUpdate\n" + kCall + "installUpdate\n" + kCall + "openCardPreview\n" + kCall +
          "pasteCard {\"id\":\"" + card + "\",\"plainText\":false,\"apply\":false}\n");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  const auto lines = f.lines();
  const std::string expected[] = {
      "reply isWindowAutoHideEnabled success true",
      "reply autoHideWindow success null",
      "reply isWindowAutoHideEnabled success false",
      "reply openCardEditWindow error \"no card id\" \"\" null",
      "reply openCardPreviewWindow success null",
      kPasteboardEvent + "\"t1:tag\"",
      kPasteboardEvent + "\"a1:app\"",
      kPasteboardEvent + "\"c1:card\"",
      kPasteboardEvent + "\"c2:card\"",
      kPasteboardEvent + "\"c3:card\"",
      kPasteboardEvent + "\"\"",
      "reply reloadTag success null",
      "reply reloadCardHotkey success null",
      "reply syncDataStatus success 0",
      "reply getLastSyncTime success 0",
      "reply checkUpdateStatus success 0",
      "reply checkUpdate success null",
      "reply installUpdate success null",
      "reply openCardPreview error \"UNAVAILABLE\" \"openCardPreview\" null",
      kPasteboardEvent + "\"" + card + ":card\"",
      "reply pasteCard success null",
  };
  int last = -1;
  for (const std::string& line : expected) {
    // A line absent from the log gives a negative index.
    const int at = probe::lineIndex(lines, line);
    // The check fails for a missing or out-of-order line. A missing line leaves last unchanged, so
    // the lines after it are still checked.
    EXPECT_GT(at, last) << line;
    if (at >= 0) last = at;
  }
  EXPECT_FALSE(hasLine(lines, kPasteboardEvent + "\"d1:card\""));
  EXPECT_FALSE(hasLine(lines, kPasteboardEvent + "\"7:card\""));
  // The pasted card's text is on the clipboard. The UTF-8 stored in the card comes back as the
  // same characters in UTF-16.
  EXPECT_EQ(clipboardText(), L"pasted text \u2713");
  // autoHideWindow false stays in force.
  EXPECT_FALSE(f.window->autoHide());
}

TEST(PrimaryMethodsTest, DeactivationHidesUnlessAutoHideWasTurnedOff) {
  // Auto-hide is turned off and then on again before the show. Deactivation must see the last
  // value.
  Fixture f(kCall + "autoHideWindow false\nmark off\n" + kCall + "autoHideWindow true\n");
  ASSERT_TRUE(f.window->create(L""));
  ASSERT_TRUE(f.waitFor("done"));
  f.window->show();
  // WM_ACTIVATEAPP with wParam FALSE reports that the program lost activation, which hides the
  // panel while auto-hide is on.
  SendMessageW(f.handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(f.visible()) << "auto-hide is back on";

  Fixture off(kCall + "autoHideWindow false\n");
  ASSERT_TRUE(off.window->create(L""));
  ASSERT_TRUE(off.waitFor("done"));
  off.window->show();
  SendMessageW(off.handle(), WM_ACTIVATEAPP, FALSE, 0);
  // With auto-hide left off, the same deactivation keeps the panel shown.
  EXPECT_TRUE(off.visible());
}

}  // namespace
}  // namespace velmora::host
