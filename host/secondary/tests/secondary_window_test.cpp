// The secondary windows opened by a primary window in this process, each with the probe as its
// UI program: entry arguments, placement, forwarding, reuse, the preference window's hotkeys and
// event copy, the first-run guide, the create-card window's capture and the close paths.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "core/text_util.h"
#include "desktop_helpers.h"
#include "primary/primary_window.h"
#include "probe_fixture.h"
#include "secondary/secondary_route.h"
#include "velmora/common.h"
#include "window/monitor.h"

namespace velmora::host {
namespace {

// For this process and for the C runtime the probe reads it from (empty: removed).
void setEnvironment(const char* name, const std::string& value) {
  // The Win32 block and the C runtime keep separate environments, so the variable is set in both;
  // an empty value passes nullptr to remove it from the Win32 block, and _putenv_s with an empty
  // value removes it from the runtime's copy.
  SetEnvironmentVariableW(utf8ToUtf16(name).c_str(),
                          value.empty() ? nullptr : utf8ToUtf16(value).c_str());
  _putenv_s(name, value.c_str());
}

using namespace std::chrono_literals;
using probe::hasLine;
using probe::OtherProgram;
using probe::pumpUntil;

// Prefix of a probe script line that calls a method on the window channel; the method name and any
// JSON argument follow it.
const std::string kCall = "call org.qorbix.velmora/window ";
// Whole script lines that make the probe subscribe to the window or pasteboard event channel.
const std::string kListenWindow = "listen org.qorbix.velmora/window.event\n";
const std::string kListenPasteboard = "listen org.qorbix.velmora/pasteboard.event\n";
// Prefixes of the lines the probe logs for each event it receives; the tests append the quoted
// JSON payload to match one exact line.
const std::string kWindowEvent = "event org.qorbix.velmora/window.event success ";
const std::string kPasteboardEvent = "event org.qorbix.velmora/pasteboard.event success ";

// The six kinds openKind handles; the first test opens them one after another in this order within
// one primary window.
constexpr RouteKind kAllKinds[] = {RouteKind::kAbout,      RouteKind::kPreference,
                                   RouteKind::kCreateCard, RouteKind::kEditor,
                                   RouteKind::kPreview,    RouteKind::kGuide};

// A primary window whose secondary windows run the probe with the script "script.txt.<kind>"
// and log to "probe.log.<kind>".
struct Fixture {
  // Declared first on purpose: the default initializers of script and log call folder.file, so
  // folder must already be constructed.
  probe::TempFolder folder;
  std::string script = folder.file("script.txt");
  std::string log = folder.file("probe.log");
  HostConfig config;
  // Reset explicitly in the destructor so the window and its secondaries are gone before the
  // database they use is closed.
  std::unique_ptr<PrimaryWindow, Win32WindowRelease> window;
  // Each call of the applyHotkey and applySync hooks is appended in order, so tests can compare
  // the whole sequence, including empty sections.
  std::vector<SettingsSection> hotkeys;
  std::vector<SettingsSection> syncs;

  // Writes the primary script, each per-kind script as "script.txt.<kind>" and, only when given,
  // settings.ini, then points the probe at them through the environment and the command line. The
  // hooks are installed after construction but before create(), so the hotkeys applied at creation
  // are recorded.
  Fixture(const std::string& primaryScript, const std::map<std::string, std::string>& scripts,
          const std::string& settings = "") {
    probe::writeFile(script, primaryScript);
    for (const auto& [kind, text] : scripts) probe::writeFile(script + "." + kind, text);
    if (!settings.empty()) probe::writeFile(folder.file("settings.ini"), settings);
    setEnvironment("VELMORA_PROBE_SCRIPT", script);
    setEnvironment("VELMORA_PROBE_LOG", log);
    // Cleared here so a failing route left by an earlier test cannot stop this fixture's windows
    // from starting.
    setEnvironment("VELMORA_PROBE_FAIL_ROUTE", "");
    config.settingsPath = utf8ToUtf16(folder.file("settings.ini"));
    config.dataDirectory = folder.path();
    config.cardsDirectory = folder.file("cards");
    // The result is ignored, so an existing folder is accepted.
    CreateDirectoryW(utf8ToUtf16(config.cardsDirectory).c_str(), nullptr);
    config.database = open_database(folder.file("pasteboard.db").c_str());
    window.reset(new PrimaryWindow(config, {"--probe-script=" + script, "--probe-log=" + log}));
    window->hooks().applyHotkey = [this](const SettingsSection& v) { hotkeys.push_back(v); };
    window->hooks().applySync = [this](const SettingsSection& v, bool) { syncs.push_back(v); };
  }
  ~Fixture() {
    window.reset();
    // A zero handle is treated as a database that was never opened.
    if (config.database != 0) close_database(config.database);
    setEnvironment("VELMORA_PROBE_SCRIPT", "");
    setEnvironment("VELMORA_PROBE_LOG", "");
    setEnvironment("VELMORA_PROBE_FAIL_ROUTE", "");
  }
  // The primary's own probe logs to the log without suffix; create only succeeds once that log
  // shows "done".
  bool create() {
    if (!window->create(L"")) return false;
    return waitFor("done", "");
  }
  // Null when no window of that kind is open, which the tests use to see that a window went away.
  SecondaryWindow* secondary(RouteKind kind) const { return window->secondaryWindow(kind); }
  // An empty kind reads the primary's log, any other kind the file "probe.log.<kind>".
  std::vector<std::string> lines(const std::string& kind) const {
    return probe::readLines(kind.empty() ? log : log + "." + kind);
  }
  // Rereads the whole log on every poll while messages are pumped, so a line written by another
  // process is seen without any notification.
  bool waitFor(const std::string& line, const std::string& kind,
               std::chrono::milliseconds timeout = 10s) const {
    return pumpUntil([&] { return hasLine(lines(kind), line); }, timeout);
  }
  // Returns false when no window of that kind exists; otherwise posts WM_CLOSE and pumps until the
  // primary stops reporting a window of that kind.
  bool closeAndWait(RouteKind kind) {
    SecondaryWindow* w = secondary(kind);
    if (w == nullptr || w->windowHandle() == nullptr) return false;
    PostMessageW(w->windowHandle(), WM_CLOSE, 0, 0);
    return pumpUntil([&] { return secondary(kind) == nullptr; });
  }
  bool primaryVisible() const { return IsWindowVisible(window->windowHandle()) != FALSE; }
  // Counts lines equal to the given one, not lines containing it.
  size_t count(const std::string& kind, const std::string& line) const {
    const std::vector<std::string> all = lines(kind);
    return static_cast<size_t>(std::count(all.begin(), all.end(), line));
  }
};

// The card and tag arguments here ("t1", "c1", "c2") are the ones the first test expects in the
// routes; the guide is opened without a completion.
void openKind(PrimaryWindow& primary, RouteKind kind) {
  switch (kind) {
    case RouteKind::kGuide:
      primary.openGuideWindow(nullptr);
      break;
    case RouteKind::kAbout:
      primary.openAboutWindow();
      break;
    case RouteKind::kPreference:
      primary.openPreferenceWindow();
      break;
    case RouteKind::kCreateCard:
      primary.openCreateCardWindow("t1");
      break;
    case RouteKind::kEditor:
      primary.openEditorWindow("c1");
      break;
    case RouteKind::kPreview:
      primary.openPreviewWindow("c2");
      break;
  }
}

TEST(SecondaryWindowTest, EachRouteStartsWithItsArgumentInItsPlaceAndForwardsAsItsTableSays) {
  // One page for every window: a primary method, then a settings write whose effect on the panel
  // differs per route.
  const std::string page =
      kCall + "isWindowAutoHideEnabled\n" + kCall + "setSyncPreference {\"sync_interval\":\"7\"}\n";
  std::map<std::string, std::string> scripts;
  // The trait's name is the suffix both of the script file a window runs and of the log it writes.
  for (RouteKind kind : kAllKinds) scripts[routeTraits(kind).name] = page;
  Fixture f("", scripts);
  ASSERT_TRUE(f.create());
  const std::map<RouteKind, std::string> routes{
      {RouteKind::kGuide, "guide"},           {RouteKind::kAbout, "about"},
      {RouteKind::kPreference, "preference"}, {RouteKind::kCreateCard, "createCard/t1"},
      {RouteKind::kEditor, "editor/c1"},      {RouteKind::kPreview, "preview/c2"}};

  for (RouteKind kind : kAllKinds) {
    const RouteTraits& traits = routeTraits(kind);
    SCOPED_TRACE(traits.name);
    // Cleared per window so the size check counts only the applySync calls caused by this window's
    // page.
    f.syncs.clear();
    openKind(*f.window, kind);
    SecondaryWindow* w = f.secondary(kind);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(f.waitFor("done", traits.name));
    const std::vector<std::string> lines = f.lines(traits.name);
    // The first log line is argument 0; the second already being "started" shows no further
    // argument was passed.
    EXPECT_EQ(lines[0], "arg 0 " + probe::quoteJson("window://" + routes.at(kind)));
    EXPECT_EQ(lines[1], "started") << "exactly one entry argument";
    EXPECT_EQ(w->route(), routes.at(kind));

    // Primary methods: answered by the panel, except in the preview.
    EXPECT_TRUE(hasLine(lines, traits.forwardsCalls
                                   ? "reply isWindowAutoHideEnabled success true"
                                   : "reply isWindowAutoHideEnabled error \"UNAVAILABLE\" "
                                     "\"isWindowAutoHideEnabled\" null"));
    // Saved settings: written by every window, applied to the panel only by some.
    EXPECT_TRUE(hasLine(lines, "reply setSyncPreference success null"));
    // Only the routes whose traits set forwardsSettings make the primary call its applySync hook.
    EXPECT_EQ(f.syncs.size(), traits.forwardsSettings ? 1u : 0u);

    const HWND handle = w->windowHandle();
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowTextLengthW(handle), 0);
    // Recomputes the expected place from the work area and DPI of the monitor holding the window,
    // with the same traits secondaryPlacement is given elsewhere.
    const MonitorArea area = monitorRect(handle, POINT{0, 0}, true);
    const RECT place = secondaryPlacement(traits.width, traits.height, traits.centred, area.rect,
                                          VelmoraGetDpiForMonitor(area.monitor));
    RECT rect{};
    GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, place.left);
    EXPECT_EQ(rect.top, place.top);
    // secondaryPlacement returns width and height in right and bottom, so they are compared with
    // the window's extents rather than its corners.
    EXPECT_EQ(rect.right - rect.left, place.right);
    EXPECT_EQ(rect.bottom - rect.top, place.bottom);
    // The view fills the client area, not the outer window.
    RECT client{};
    GetClientRect(handle, &client);
    RECT view{};
    // Screen coordinates of the content view, compared with the client origin converted to the
    // screen.
    GetWindowRect(w->childContent(), &view);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    EXPECT_EQ(view.left, origin.x);
    EXPECT_EQ(view.top, origin.y);
    EXPECT_EQ(view.right - view.left, client.right);
    EXPECT_EQ(view.bottom - view.top, client.bottom);
  }
}

TEST(SecondaryWindowTest, AReusedEditorOrPreviewHearsOfANewCardOnceAndCreateCardKeepsItsTag) {
  Fixture f("",
            {{"editor", kListenWindow}, {"preview", kListenWindow}, {"createCard", kListenWindow}});
  ASSERT_TRUE(f.create());
  for (RouteKind kind : {RouteKind::kEditor, RouteKind::kPreview}) {
    const std::string name = routeTraits(kind).name;
    SCOPED_TRACE(name);
    auto open = [&](const std::string& card) {
      kind == RouteKind::kEditor ? f.window->openEditorWindow(card)
                                 : f.window->openPreviewWindow(card);
    };
    open("a");
    ASSERT_TRUE(f.waitFor("done", name));
    SecondaryWindow* first = f.secondary(kind);
    // Reopening the same card and then "b" twice must yield exactly one pathChanged, for "b", and
    // none for "a".
    open("a");
    open("b");
    open("b");
    const std::string changed = kWindowEvent + "\"pathChanged:" + name + "/b\"";
    ASSERT_TRUE(f.waitFor(changed, name));
    // Extra pumping gives a duplicate event time to arrive before the count is checked.
    probe::pumpFor(200ms);
    EXPECT_EQ(f.secondary(kind), first) << "the window is reused";
    EXPECT_EQ(first->route(), name + "/b");
    EXPECT_EQ(f.count(name, changed), 1u);
    EXPECT_FALSE(hasLine(f.lines(name), kWindowEvent + "\"pathChanged:" + name + "/a\""));
    // The first argument still names "a", so the running page was told about "b" by event, not
    // restarted.
    EXPECT_EQ(f.lines(name)[0], "arg 0 " + probe::quoteJson("window://" + name + "/a"));
  }
  f.window->openCreateCardWindow("t1");
  ASSERT_TRUE(f.waitFor("done", "createCard"));
  SecondaryWindow* createCard = f.secondary(RouteKind::kCreateCard);
  // Neither another tag nor no tag changes the open create-card window's route, and its page never
  // gets pathChanged.
  f.window->openCreateCardWindow("t2");
  f.window->openCreateCardWindow(std::nullopt);
  probe::pumpFor(200ms);
  EXPECT_EQ(f.secondary(RouteKind::kCreateCard), createCard);
  EXPECT_EQ(createCard->route(), "createCard/t1");
  for (const std::string& line : f.lines("createCard")) {
    EXPECT_EQ(line.find("pathChanged"), std::string::npos) << line;
  }
}

TEST(SecondaryWindowTest, PreferenceWindowHoldsTheHotkeysOffAndHearsThePanelsEvents) {
  Fixture f("", {{"preference", kListenWindow}},
            "[hotkey]\r\nshow_hotkey=Alt+V\r\nsearch_hotkey=Ctrl+Alt+F\r\n");
  ASSERT_TRUE(f.create());
  const SettingsSection fromFile{{"show_hotkey", "Alt+V"}, {"search_hotkey", "Ctrl+Alt+F"}};
  // The hotkeys from settings.ini are applied once when the primary is created.
  ASSERT_EQ(f.hotkeys, std::vector<SettingsSection>{fromFile}) << "registered at creation";

  f.window->openPreferenceWindow();
  ASSERT_NE(f.secondary(RouteKind::kPreference), nullptr);
  // Opening the preference window applies an empty section at once, before its page has even
  // finished starting.
  EXPECT_EQ(f.hotkeys, (std::vector<SettingsSection>{fromFile, {}})) << "none while open";
  ASSERT_TRUE(f.waitFor("done", "preference"));

  // Every event of the panel reaches the preferences page too.
  f.window->show();
  EXPECT_TRUE(f.waitFor(kWindowEvent + "\"afterShow\"", "preference"));

  ASSERT_TRUE(f.closeAndWait(RouteKind::kPreference));
  EXPECT_TRUE(hasLine(f.lines("preference"), kWindowEvent + "\"close\""));
  // Closing it applies the section read from the file again, not anything the page held.
  EXPECT_EQ(f.hotkeys, (std::vector<SettingsSection>{fromFile, {}, fromFile}))
      << "registered again from the file";
  // Gone: no more copies.
  f.window->show();
  probe::pumpFor(200ms);
  // After the close its log no longer grows, so the second show leaves a single afterShow line.
  EXPECT_EQ(f.count("preference", kWindowEvent + "\"afterShow\""), 1u);
}

TEST(SecondaryWindowTest, TheGuideHoldsThePanelBackUntilItCloses) {
  // The guide page listens, writes a show hotkey, waits, then calls hideWindow, which closes the
  // guide.
  Fixture f("",
            {{"guide", kListenWindow + kCall + "setHotkeyPreference {\"show_hotkey\":\"Alt+Q\"}\n" +
                           "wait 100\n" + kCall + "hideWindow\n"},
             {"about", ""}});
  ASSERT_TRUE(f.create());
  int completions = 0;
  // The guide's page closes itself once it wrote its settings; meanwhile nothing shows the panel.
  f.window->openGuideWindow([&] {
    ++completions;
    EXPECT_TRUE(f.primaryVisible()) << "the panel shows before the completion";
  });
  ASSERT_NE(f.secondary(RouteKind::kGuide), nullptr);
  // A tray-icon select and an activation message would each bring the panel up; while the guide is
  // open both leave it hidden.
  SendMessageW(f.window->windowHandle(), TrayIcon::kCallbackMessage, 0, NIN_SELECT);
  SendMessageW(f.window->windowHandle(), PrimaryWindow::kActivationMessage, 0, 0);
  f.window->openAboutWindow();
  f.window->openPreferenceWindow();
  EXPECT_EQ(f.secondary(RouteKind::kAbout), nullptr) << "the guide shows instead";
  EXPECT_EQ(f.secondary(RouteKind::kPreference), nullptr);
  EXPECT_FALSE(f.primaryVisible());
  EXPECT_EQ(completions, 0);

  // Nothing closes the guide from the test; its own hideWindow call does.
  ASSERT_TRUE(pumpUntil([&] { return f.secondary(RouteKind::kGuide) == nullptr; }));
  const std::vector<std::string> lines = f.lines("guide");
  EXPECT_TRUE(hasLine(lines, "reply setHotkeyPreference success null"));
  EXPECT_TRUE(hasLine(lines, kWindowEvent + "\"hotkeyChanged\""));
  EXPECT_TRUE(hasLine(lines, kWindowEvent + "\"close\""));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(f.primaryVisible());
  // The guide's hotkeys went to the panel; "hotkeyChanged" only to the guide.
  ASSERT_FALSE(f.hotkeys.empty());
  // The hotkeys the guide wrote are the last section applied to the panel.
  EXPECT_EQ(f.hotkeys.back(), (SettingsSection{{"show_hotkey", "Alt+Q"}}));
  EXPECT_FALSE(hasLine(f.lines(""), kWindowEvent + "\"hotkeyChanged\""));

  // The gate is open again.
  f.window->openAboutWindow();
  EXPECT_NE(f.secondary(RouteKind::kAbout), nullptr);
}

TEST(SecondaryWindowTest, AGuideThatCannotStartLeavesThePanelReachable) {
  Fixture f("", {});
  ASSERT_TRUE(f.create());
  // Set after create, so the primary's own probe started normally and only the guide is told to
  // fail.
  setEnvironment("VELMORA_PROBE_FAIL_ROUTE", "guide");
  int completions = 0;
  f.window->openGuideWindow([&] { ++completions; });
  EXPECT_EQ(f.secondary(RouteKind::kGuide), nullptr);
  EXPECT_TRUE(f.primaryVisible());
  probe::pumpFor(200ms);
  EXPECT_EQ(completions, 0) << "no first-run marker for a guide nobody saw";
  // Hidden first, so the activation message alone has to show it again, proving the guide holds
  // nothing back.
  f.window->hide(true);
  SendMessageW(f.window->windowHandle(), PrimaryWindow::kActivationMessage, 0, 0);
  EXPECT_TRUE(f.primaryVisible());
}

// Another program in front, which copies text.
std::vector<std::string> cardIds(uint64_t database, int32_t status) {
  std::vector<std::string> ids;
  auto collect = [](const CardRecord* records, uint32_t count, uint32_t, void* context) {
    auto* out = static_cast<std::vector<std::string>*>(context);
    for (uint32_t i = 0; i < count; ++i) out->push_back(records[i].id);
  };
  // Status 0 uses the unfiltered list_card call; any other status uses list_card_by_status. The
  // create-card test expects the temporary card in the -3 list but not in the status 0 list.
  if (status == 0) {
    list_card(database, nullptr, 100, 0, &ids, collect);
  } else {
    list_card_by_status(database, status, 100, 0, &ids, collect);
  }
  return ids;
}

TEST(SecondaryWindowTest, WhileCreateCardIsOpenCopiesBecomeTemporaryCardsAnnouncedToItAlone) {
  Fixture f(kListenPasteboard, {{"createCard", kListenPasteboard}});
  ASSERT_TRUE(f.create());
  f.window->openCreateCardWindow(std::nullopt);
  ASSERT_TRUE(f.waitFor("done", "createCard"));
  {
    // The other program is scoped so it is destroyed once its copy has been stored.
    OtherProgram other;
    ASSERT_TRUE(other.copy(L"first of a run"));
    ASSERT_TRUE(pumpUntil([&] { return !cardIds(f.config.database, -3).empty(); }));
  }
  const std::string temporary = cardIds(f.config.database, -3).at(0);
  EXPECT_TRUE(cardIds(f.config.database, 0).empty());
  // The new card's id reaches the create-card page but not the primary's log.
  EXPECT_TRUE(f.waitFor(kPasteboardEvent + probe::quoteJson(temporary), "createCard"));
  EXPECT_FALSE(hasLine(f.lines(""), kPasteboardEvent + probe::quoteJson(temporary)));

  ASSERT_TRUE(f.closeAndWait(RouteKind::kCreateCard));
  EXPECT_TRUE(f.primaryVisible()) << "the panel comes back after the create-card window";
  {
    OtherProgram other;
    ASSERT_TRUE(other.copy(L"an ordinary copy"));
    // After the close a copy lands in the status 0 list, and its event goes to the primary again.
    ASSERT_TRUE(pumpUntil([&] { return !cardIds(f.config.database, 0).empty(); }));
  }
  const std::string ordinary = cardIds(f.config.database, 0).at(0);
  EXPECT_TRUE(f.waitFor(kPasteboardEvent + probe::quoteJson(ordinary), ""));
}

TEST(SecondaryWindowTest, AReplyForAWindowThatWentAwayIsDropped) {
  Fixture f("", {{"about", kCall + "checkUpdate\n"}});
  // The about page's check stays pending until the test answers it, after the window went away.
  std::unique_ptr<channel::MethodResult> pending;
  std::function<void(const codec::Value&)> answer;
  // Holds only checkUpdate: the hook takes ownership of the result and returns true so the method
  // counts as handled; every other method returns false and goes on as usual.
  f.window->hooks().driverMethod = [&](const codec::MethodCall& call,
                                       std::unique_ptr<channel::MethodResult>& result) {
    if (call.method != "checkUpdate") return false;
    pending = std::move(result);
    answer = [&](const codec::Value& value) { pending->success(value); };
    return true;
  };
  ASSERT_TRUE(f.create());
  f.window->openAboutWindow();
  // Waits until the about page's call has reached the hook.
  ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(answer); }));
  ASSERT_TRUE(f.closeAndWait(RouteKind::kAbout));
  probe::pumpFor(200ms);
  // Answered only after the about window closed; its log must then contain no reply.
  answer(codec::Value(std::string("1.2.3")));
  probe::pumpFor(200ms);
  for (const std::string& line : f.lines("about")) {
    EXPECT_EQ(line.find("reply checkUpdate success"), std::string::npos) << line;
  }
  // The panel goes on as before.
  f.window->openAboutWindow();
  EXPECT_NE(f.secondary(RouteKind::kAbout), nullptr);
}

TEST(SecondaryWindowTest, ClosingForTheExitRunsTheSavingWindowsCloseAndShowsNoPanel) {
  Fixture f("", {{"editor", kListenWindow},
                 {"createCard", kListenWindow},
                 {"preference", kListenWindow},
                 {"about", kListenWindow}});
  ASSERT_TRUE(f.create());
  f.window->openEditorWindow("c1");
  f.window->openCreateCardWindow(std::nullopt);
  f.window->openPreferenceWindow();
  f.window->openAboutWindow();
  for (const char* kind : {"editor", "createCard", "preference", "about"}) {
    ASSERT_TRUE(f.waitFor("done", kind)) << kind;
  }
  // No pumping follows: the three windows must already be gone when this call returns, each having
  // received its close event, while about stays open and the panel hidden.
  f.window->closeEditingWindows();
  EXPECT_EQ(f.secondary(RouteKind::kEditor), nullptr);
  EXPECT_EQ(f.secondary(RouteKind::kCreateCard), nullptr);
  EXPECT_EQ(f.secondary(RouteKind::kPreference), nullptr);
  for (const char* kind : {"editor", "createCard", "preference"}) {
    EXPECT_TRUE(hasLine(f.lines(kind), kWindowEvent + "\"close\"")) << kind;
  }
  EXPECT_NE(f.secondary(RouteKind::kAbout), nullptr) << "nothing to save there";
  EXPECT_FALSE(f.primaryVisible());
}

}  // namespace
}  // namespace velmora::host
