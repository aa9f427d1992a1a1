// EngineWindow with the probe UI program: entry arguments, the common method table, event
// sinks, the close handshake, fonts and the painted view.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/text_util.h"
#include "probe_fixture.h"
#include "window/engine_window.h"

namespace velmora::host {
namespace {

using namespace std::chrono_literals;
using probe::hasLine;
using probe::pumpUntil;

// Channel names as the probe script writes them in its listen, call, cancel and waitEvent lines.
constexpr char kWindow[] = "org.qorbix.velmora/window";
constexpr char kWindowEvents[] = "org.qorbix.velmora/window.event";
constexpr char kPasteboardEvents[] = "org.qorbix.velmora/pasteboard.event";

// Records what EngineWindow passes to its abstract and virtual hooks, and lets each test steer
// beforeHide, the layout region and when a method gets its answer.
class TestEngineWindow : public EngineWindow {
 public:
  using EngineWindow::EngineWindow;

  std::vector<SettingsSection> systemApplied;
  std::vector<SettingsSection> hotkeyApplied;
  std::vector<SettingsSection> syncApplied;
  std::vector<bool> hideCalls;
  // Returned by beforeHide; true keeps a non-forced hide from hiding the window.
  bool stayVisible = false;
  bool stripLayout = false;
  // The result of the last "answerLater" call, for the test to answer itself.
  std::unique_ptr<channel::MethodResult> deferred;

  using EngineWindow::sendOwnWindowEvent;

 protected:
  // A 320×240 pop-up at 40,40, passing this object as the creation parameter; the strip region
  // below relies on that size.
  HWND createWindowHandle(const wchar_t* className, const std::wstring& title) override {
    return CreateWindowExW(0, className, title.c_str(), WS_POPUP, 40, 40, 320, 240, nullptr,
                           nullptr, GetModuleHandleW(nullptr), this);
  }
  void applySystem(const SettingsSection& values) override { systemApplied.push_back(values); }
  void applyHotkey(const SettingsSection& values) override { hotkeyApplied.push_back(values); }
  void applySync(const SettingsSection& values, bool startNow) override {
    // No setter in these tests asks for sync to start now.
    EXPECT_FALSE(startNow);
    syncApplied.push_back(values);
  }
  bool beforeHide() override { return stayVisible; }
  void layout() override {
    EngineWindow::layout();
    // Like a strip at the bottom: the region covers the lower half only.
    if (stripLayout) SetWindowRgn(windowHandle_, CreateRectRgn(0, 120, 320, 240), TRUE);
  }
  void handleMethodCall(const codec::MethodCall& call,
                        std::unique_ptr<channel::MethodResult> result) override {
    if (call.method == "answerLater") {
      deferred = std::move(result);
      return;
    }
    EngineWindow::handleMethodCall(call, std::move(result));
  }

 public:
  // Records each force flag in call order before the real hide runs.
  bool hide(bool force) override {
    hideCalls.push_back(force);
    return EngineWindow::hide(force);
  }
};

// Everything a test writes lives in a temporary folder: the probe script, the probe's log and the
// settings file.
struct Fixture {
  probe::TempFolder folder;
  std::string script = folder.file("script.txt");
  std::string log = folder.file("probe.log");
  HostConfig config;
  std::unique_ptr<TestEngineWindow, Win32WindowRelease> window;

  // The probe flags go after the caller's arguments, so those keep indexes 0, 1, 2 as the argument
  // test checks.
  explicit Fixture(const std::string& text, std::vector<std::string> args = {}) {
    probe::writeFile(script, text);
    config.settingsPath = utf8ToUtf16(folder.file("settings.ini"));
    config.dataDirectory = folder.path();
    config.cardsDirectory = folder.file("cards");
    args.push_back("--probe-script=" + script);
    args.push_back("--probe-log=" + log);
    window.reset(new TestEngineWindow(config, std::move(args)));
  }
  std::vector<std::string> lines() const { return probe::readLines(log); }
  // Pumps messages until the probe has logged the line.
  bool waitFor(const std::string& line) {
    return pumpUntil([&] { return hasLine(lines(), line); });
  }
  // Raw bytes, for a byte-for-byte comparison.
  std::string settingsText() const {
    std::ifstream in(folder.file("settings.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The middle argument is not valid text and reaches the program empty; the others keep their
// order, and the engine's view ends up a child of the native window.
TEST(EngineWindowTest, EntryArgumentsReachTheProgramInOrderAndInvalidOnesAsEmpty) {
  Fixture f("", {"window://editor/42", "\xC0\xAF", "last"});
  ASSERT_TRUE(f.window->create(L"args"));
  ASSERT_TRUE(f.waitFor("done"));
  const auto lines = f.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "arg 0 \"window://editor/42\"");
  EXPECT_EQ(lines[1], "arg 1 \"\"");
  EXPECT_EQ(lines[2], "arg 2 \"last\"");
  EXPECT_EQ(GetParent(f.window->childContent()), f.window->windowHandle());
}

// --probe-fail makes the program fail at start, so create returns false and leaves no controller.
TEST(EngineWindowTest, AFailingProgramFailsCreationAndKeepsTheNativeWindow) {
  Fixture f("", {"--probe-fail"});
  EXPECT_FALSE(f.window->create(L"fail"));
  EXPECT_NE(f.window->windowHandle(), nullptr);
  EXPECT_EQ(f.window->viewController(), nullptr);
}

// Replies come in script order: zoomWindow without an argument or with the string "true" is
// refused, a boolean toggles zoom, an unknown method gets "UNAVAILABLE" with its name, and
// answerLater waits until the test answers.
TEST(EngineWindowTest, CommonMethodsAnswerWithTheirValuesAndErrors) {
  std::string script = std::string() + "listen " + kWindowEvents +
                       "\n"
                       "call " +
                       kWindow +
                       " isWindowZoomed\n"
                       "call " +
                       kWindow +
                       " zoomWindow\n"
                       "call " +
                       kWindow +
                       " zoomWindow \"true\"\n"
                       "call " +
                       kWindow +
                       " zoomWindow true\n"
                       "call " +
                       kWindow +
                       " isWindowZoomed\n"
                       "call " +
                       kWindow +
                       " zoomWindow false\n"
                       "call " +
                       kWindow +
                       " isWindowZoomed\n"
                       "call " +
                       kWindow +
                       " getCardDataPath\n"
                       "call " +
                       kWindow +
                       " noSuchMethod {\"a\":1}\n"
                       "call " +
                       kWindow + " answerLater\n";
  Fixture f(script);
  f.window->stripLayout = true;
  ASSERT_TRUE(f.window->create(L"methods"));
  // The reply to answerLater exists only once the test answers it.
  ASSERT_TRUE(pumpUntil([&] { return f.window->deferred != nullptr; }));
  EXPECT_TRUE(f.window->deferred->success(codec::Value("late")));
  EXPECT_FALSE(f.window->deferred->success(codec::Value("again")));  // refused
  ASSERT_TRUE(f.waitFor("done"));

  // Only the reply lines, in log order.
  std::vector<std::string> replies;
  for (const auto& line : f.lines()) {
    if (line.rfind("reply ", 0) == 0) replies.push_back(line);
  }
  const std::vector<std::string> expected = {
      std::string("reply listen ") + kWindowEvents + " success null",
      "reply isWindowZoomed success false",  // the strip layout ran on creation
      "reply zoomWindow error \"Missing required type parameter\" \"expect enable\" null",
      "reply zoomWindow error \"Missing required type parameter\" \"expect enable\" null",
      "reply zoomWindow success null",
      "reply isWindowZoomed success true",
      "reply zoomWindow success null",
      "reply isWindowZoomed success false",
      "reply getCardDataPath success " + probe::quoteJson(f.config.cardsDirectory),
      "reply noSuchMethod error \"UNAVAILABLE\" \"noSuchMethod\" null",
      "reply answerLater success \"late\"",
  };
  EXPECT_EQ(replies, expected);
}

// hideWindow true asks for a hide that beforeHide may veto, so force is false; the string "true"
// and no argument both force. stayVisible makes the first call leave the window shown.
TEST(EngineWindowTest, HideWindowIsForcedUnlessTheArgumentIsTrue) {
  std::string script = std::string() + "listen " + kWindowEvents +
                       "\n"
                       "call " +
                       kWindow +
                       " hideWindow true\n"
                       "mark asked\n"
                       "waitEvent " +
                       kWindowEvents +
                       " continue\n"
                       "call " +
                       kWindow +
                       " hideWindow \"true\"\n"
                       "call " +
                       kWindow + " hideWindow\n";
  Fixture f(script);
  f.window->stayVisible = true;
  ASSERT_TRUE(f.window->create(L"hide"));
  const RECT place{40, 40, 320, 240};
  // Shown first so that visibility can be checked.
  f.window->show(&place);
  ASSERT_TRUE(f.waitFor("mark asked"));
  EXPECT_TRUE(IsWindowVisible(f.window->windowHandle()));  // beforeHide kept it
  // Releases the script's waitEvent so it goes on to the forced hides.
  f.window->sendWindowEvent("continue");
  ASSERT_TRUE(f.waitFor("done"));
  EXPECT_EQ(f.window->hideCalls, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(IsWindowVisible(f.window->windowHandle()));
}

// The first three setters get a list, a string and null and are refused, with the settings file
// unchanged and nothing applied; the map ones write, apply and notify. The sync setter keeps
// sync_user from the file, and the non-string "n" is neither applied nor returned.
TEST(EngineWindowTest, SettersWriteApplyAndNotifyAndRefuseWhatIsNoMap) {
  std::string script = std::string() + "listen " + kWindowEvents +
                       "\n"
                       "call " +
                       kWindow +
                       " setSyncPreference [\"sync_url\",\"x\"]\n"
                       "call " +
                       kWindow +
                       " setSystemPreference \"enable_sound=true\"\n"
                       "call " +
                       kWindow +
                       " setHotkeyPreference null\n"
                       "mark refused\n"
                       "waitEvent " +
                       kWindowEvents +
                       " continue\n"
                       "call " +
                       kWindow +
                       " setSystemPreference {\"enable_sound\":\"true\",\"n\":3}\n"
                       "call " +
                       kWindow +
                       " setHotkeyPreference {\"open_close\":\"Alt/18, V/86\"}\n"
                       "call " +
                       kWindow +
                       " setSyncPreference {\"sync_url\":\"https://dav.example\"}\n"
                       "call " +
                       kWindow +
                       " getSystemPreference\n"
                       "call " +
                       kWindow +
                       " getHotkeyPreference\n"
                       "call " +
                       kWindow + " getSyncPreference\n";
  Fixture f(script);
  // A file that must stay byte for byte as it is while the setters are refused.
  writeSettingsSection(f.config.settingsPath, kSyncSection, {{"sync_user", "me"}});
  // Snapshot after the sync section was written and before create.
  const std::string before = f.settingsText();
  ASSERT_TRUE(f.window->create(L"setters"));
  ASSERT_TRUE(f.waitFor("mark refused"));
  EXPECT_EQ(f.settingsText(), before);
  EXPECT_TRUE(f.window->systemApplied.empty());
  // Lets the script go on to the map setters.
  f.window->sendWindowEvent("continue");
  ASSERT_TRUE(f.waitFor("done"));

  const auto lines = f.lines();
  const std::string refused = "error \"UNAVAILABLE\" \"arguments error.\" null";
  EXPECT_TRUE(hasLine(lines, "reply setSyncPreference " + refused));
  EXPECT_TRUE(hasLine(lines, "reply setSystemPreference " + refused));
  EXPECT_TRUE(hasLine(lines, "reply setHotkeyPreference " + refused));
  EXPECT_TRUE(hasLine(lines, "reply setSystemPreference success null"));
  EXPECT_TRUE(
      hasLine(lines, "reply getHotkeyPreference success {\"open_close\":\"Alt/18, V/86\"}"));
  EXPECT_TRUE(hasLine(lines,
                      "reply getSyncPreference success "
                      "{\"sync_url\":\"https://dav.example\",\"sync_user\":\"me\"}"));
  EXPECT_TRUE(hasLine(
      lines,
      "reply getSystemPreference success {\"auto_start\":\"false\",\"enable_sound\":\"true\"}"));
  // The event comes before the setter's reply and only once per setter.
  const int preference = probe::lineIndex(
      lines, std::string("event ") + kWindowEvents + " success \"preferenceChanged\"");
  const int systemReply = probe::lineIndex(lines, "reply setSystemPreference success null");
  ASSERT_GE(preference, 0);
  EXPECT_LT(preference, systemReply);
  EXPECT_TRUE(hasLine(lines, std::string("event ") + kWindowEvents + " success \"hotkeyChanged\""));
  ASSERT_EQ(f.window->systemApplied.size(), 1u);
  EXPECT_EQ(f.window->systemApplied[0], (SettingsSection{{"enable_sound", "true"}}));
  EXPECT_EQ(f.window->hotkeyApplied.size(), 1u);
  EXPECT_EQ(f.window->syncApplied.size(), 1u);
}

// Sends before create, before the listen (the script waits 100 ms after "ready"), and after a
// cancel: only the first two kinds are refused, and no "early" event reaches the log.
TEST(EngineWindowTest, EventsBeforeTheFirstListenAreDroppedAndACancelKeepsTheSink) {
  std::string script = std::string() +
                       "mark ready\n"
                       "wait 100\n"
                       "listen " +
                       kWindowEvents +
                       "\n"
                       "listen " +
                       kPasteboardEvents +
                       "\n"
                       "waitEvent " +
                       kWindowEvents +
                       " first\n"
                       "cancel " +
                       kWindowEvents +
                       "\n"
                       "waitEvent " +
                       kWindowEvents + " afterCancel\n";
  Fixture f(script);
  EXPECT_FALSE(f.window->sendWindowEvent("before create"));
  ASSERT_TRUE(f.window->create(L"events"));
  ASSERT_TRUE(f.waitFor("mark ready"));
  EXPECT_FALSE(f.window->sendWindowEvent("early"));
  EXPECT_FALSE(f.window->sendPasteboardEvent("early"));
  // The pasteboard listen comes later, so both sinks are in place here.
  ASSERT_TRUE(f.waitFor(std::string("reply listen ") + kPasteboardEvents + " success null"));
  EXPECT_TRUE(f.window->sendPasteboardEvent("card-1:card"));
  EXPECT_TRUE(f.window->sendWindowEvent("first"));
  ASSERT_TRUE(f.waitFor(std::string("reply cancel ") + kWindowEvents + " success null"));
  EXPECT_TRUE(f.window->sendWindowEvent("afterCancel"));
  ASSERT_TRUE(f.waitFor("done"));
  const auto lines = f.lines();
  EXPECT_TRUE(
      hasLine(lines, std::string("event ") + kPasteboardEvents + " success \"card-1:card\""));
  for (const auto& line : lines) EXPECT_EQ(line.find("early"), std::string::npos) << line;
}

// With a listener, WM_CLOSE only sends "close"; the window survives the SendMessageW and is gone
// after the 100 ms delay (90 ms allows timer slack), with windowHandle cleared. Without one, the
// same message destroys the window at once.
TEST(EngineWindowTest, CloseWithAListenerSendsCloseAndDestroysAbout100msLater) {
  Fixture f(std::string("listen ") + kWindowEvents + "\n");
  ASSERT_TRUE(f.window->create(L"close"));
  ASSERT_TRUE(f.waitFor("done"));
  const HWND native = f.window->windowHandle();
  const auto start = std::chrono::steady_clock::now();
  SendMessageW(native, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(native));
  ASSERT_TRUE(pumpUntil([&] { return !IsWindow(native); }, 3s));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 90ms);
  EXPECT_TRUE(f.waitFor(std::string("event ") + kWindowEvents + " success \"close\""));
  EXPECT_EQ(f.window->windowHandle(), nullptr);

  Fixture g("");
  ASSERT_TRUE(g.window->create(L"close at once"));
  const HWND other = g.window->windowHandle();
  SendMessageW(other, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(other));
}

// A result held past the window's deletion: both answers return false, the program logs its
// shutdown, and no reply reaches it.
TEST(EngineWindowTest, AnswerAfterTheWindowWasDeletedIsDroppedSafely) {
  Fixture f(std::string("call ") + kWindow + " answerLater\n");
  ASSERT_TRUE(f.window->create(L"late"));
  ASSERT_TRUE(pumpUntil([&] { return f.window->deferred != nullptr; }));
  std::unique_ptr<channel::MethodResult> result = std::move(f.window->deferred);
  f.window.reset();
  EXPECT_FALSE(result->success(codec::Value("too late")));
  EXPECT_FALSE(result->error("X"));  // and only one answer was ever possible
  probe::pumpFor(50ms);
  EXPECT_TRUE(hasLine(f.lines(), "shutdown"));
  EXPECT_FALSE(hasLine(f.lines(), "reply answerLater success \"too late\""));
}

// Two windows with one font change each: each engine counts one reload, so a message to one window
// does not reload the other's fonts.
TEST(EngineWindowTest, AFontChangeReloadsTheFontsOfEachWindowOnce) {
  Fixture a("");
  Fixture b("");
  ASSERT_TRUE(a.window->create(L"fonts a"));
  ASSERT_TRUE(b.window->create(L"fonts b"));
  SendMessageW(a.window->windowHandle(), WM_FONTCHANGE, 0, 0);
  SendMessageW(b.window->windowHandle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(VelmoraEngineGetFontReloadCount(a.window->engine()), 1u);
  EXPECT_EQ(VelmoraEngineGetFontReloadCount(b.window->engine()), 1u);
}

// The plug-in registered in create answers the program's canLaunch call.
TEST(EngineWindowTest, TheUrlLauncherIsRegistered) {
  Fixture f("call velmora/url_launcher canLaunch \"https://example.org\"\n");
  ASSERT_TRUE(f.window->create(L"url"));
  EXPECT_TRUE(f.waitFor("reply canLaunch success true"));
}

// Reads one pixel straight from the screen's device context.
COLORREF screenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return pixel;
}

// The probe paints the script's colour; the test reads the point 160 and 120 past the placed
// corner, (260, 220), until it shows RGB(0x20, 0x80, 0xC0) or 5 s pass.
TEST(EngineWindowTest, TheScreenShowsTheViewPaintedByTheEngine) {
  Fixture f("color FF2080C0\n");
  ASSERT_TRUE(f.window->create(L"paint"));
  ASSERT_TRUE(f.waitFor("done"));
  const RECT place{100, 100, 320, 240};
  ASSERT_TRUE(f.window->show(&place));
  const COLORREF wanted = RGB(0x20, 0x80, 0xC0);
  EXPECT_TRUE(pumpUntil(
      [&] {
        VelmoraViewControllerForceRedraw(f.window->viewController());
        // The screen is read once the frame has been presented: under Wine, a read of the screen
        // from this process while the graphics driver's thread presents can deadlock in Xlib.
        probe::pumpFor(200ms);
        return screenPixel(100 + 160, 100 + 120) == wanted;
      },
      5s))
      << std::hex << screenPixel(260, 220);
}

}  // namespace
}  // namespace velmora::host
