// The engine's C interface, driven with the probe UI program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "probe_fixture.h"
#include "velmora/codec/envelope.hpp"
#include "velmora/engine/engine.h"

namespace {

using namespace velmora;
using probe::hasLine;
using probe::pumpUntil;
using probe::readLines;

// Fills a VelmoraEngineProject and creates a view controller with it. The asset and ICU paths are
// fixed; only the program library and the entry arguments differ from test to test.
struct Project {
  std::string app = "data\\app.so";
  std::vector<std::string> args;

  VelmoraViewControllerRef create(int width = 200, int height = 100) {
    // ptrs is a member so that the char* array it holds outlives this function. Its pointers point
    // into the strings of args, so args must stay unchanged while they are in use.
    ptrs.clear();
    for (const auto& a : args) ptrs.push_back(a.c_str());
    VelmoraEngineProject p{};
    p.struct_size = sizeof(p);
    p.assets_path = "data\\assets";
    p.icu_data_path = "data\\icudtl.dat";
    p.app_library_path = app.c_str();
    p.entry_arguments = ptrs.data();
    p.entry_argument_count = ptrs.size();
    return VelmoraViewControllerCreate(width, height, &p);
  }

 private:
  std::vector<const char*> ptrs;
};

// Counts the top-level windows of the view's class by restarting FindWindowExW after each match. A
// view still hidden as a pop-up has no parent yet, so it is counted too.
int countViewWindows() {
  int n = 0;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, L"VELMORA_ENGINE_VIEW", nullptr)) != nullptr) ++n;
  return n;
}

// A probe run with a script and its log.
struct ProbeRun {
  // folder is declared first because script and log are initialised from it, and members are
  // initialised in declaration order.
  probe::TempFolder folder;
  std::string script = folder.file("script.txt");
  std::string log = folder.file("probe.log");
  Project project;
  VelmoraViewControllerRef controller = nullptr;

  explicit ProbeRun(const std::string& text, std::vector<std::string> extraArgs = {}) {
    probe::writeFile(script, text);
    // The probe's own --probe-script and --probe-log come after the extra arguments, so the extra
    // ones are logged as arg 0 onwards.
    project.args = std::move(extraArgs);
    project.args.push_back("--probe-script=" + script);
    project.args.push_back("--probe-log=" + log);
  }
  // This also runs with nullptr when start failed or when a test destroyed the controller itself
  // and cleared it.
  ~ProbeRun() { VelmoraViewControllerDestroy(controller); }
  bool start() {
    controller = project.create();
    return controller != nullptr;
  }
  VelmoraMessengerRef messenger() {
    return VelmoraEngineGetMessenger(VelmoraViewControllerGetEngine(controller));
  }
  std::vector<std::string> lines() const { return readLines(log); }
  // Messages must be pumped while waiting, because the view's window procedure drains the run
  // queue. Without pumping, no script step runs.
  bool waitFor(const std::string& line) {
    return pumpUntil([&] { return hasLine(lines(), line); });
  }
};

// Each case must fail inside create: a missing library, a program whose entry routine returns 1
// because of --probe-fail, and a library without the entry export. None of them may leave a view
// window behind.
TEST(EngineTest, CreationFailsCleanlyWithoutAWorkingProgram) {
  const int before = countViewWindows();
  struct Case {
    const char* app;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"data\\missing.so", {}},
      {"data\\app.so", {"--probe-fail"}},
      {"engine.dll", {}},  // loads, but exports no entry routine
  };
  for (const auto& c : cases) {
    Project p;
    p.app = c.app;
    p.args = c.args;
    EXPECT_EQ(p.create(), nullptr) << c.app;
  }
  // The count is compared with the one taken before the cases rather than with zero, so views that
  // already existed do not affect the result.
  EXPECT_EQ(countViewWindows(), before);
}

TEST(EngineTest, EntryArgumentsArriveInOrderAndInvalidOnesAsEmpty) {
  ProbeRun run("", {"first", "\xFF\xFE bad", "", "dritte \xC3\xBC", "\xED\xA0\x80"});
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitFor("done"));
  const auto lines = run.lines();
  // The argument lines come first because the probe logs them before "started". Invalid bytes
  // yield "", while the genuinely empty argument keeps its index 2.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "arg 0 \"first\"");
  EXPECT_EQ(lines[1], "arg 1 \"\"");
  EXPECT_EQ(lines[2], "arg 2 \"\"");
  EXPECT_EQ(lines[3], "arg 3 \"dritte \xC3\xBC\"");
  EXPECT_EQ(lines[4], "arg 4 \"\"");  // an encoded surrogate is not UTF-8
}

// Host side of a test channel: answers each call with the method name reversed, either at once or
// by keeping the response for later.
struct EchoHost {
  // kept holds the response handles of calls that the test answers later, used only while keep is
  // set.
  std::vector<VelmoraResponseHandle*> kept;
  bool keep = false;
  int calls = 0;

  static void onMessage(VelmoraMessengerRef, const char*, const uint8_t* data, size_t size,
                        VelmoraResponseHandle* response, void* user) {
    auto* self = static_cast<EchoHost*>(user);
    ++self->calls;
    // While the handle is kept, the program's call stays pending. Its script waits for that reply
    // before it takes the next step.
    if (self->keep) {
      self->kept.push_back(response);
      return;
    }
    auto call = codec::decode_method_call({data, size});
    // An undecodable call is still answered with a success reply, holding "?".
    std::string name = call ? call->method : "?";
    std::string reversed(name.rbegin(), name.rend());
    auto bytes = codec::encode_success_reply(codec::Value(reversed));
    EXPECT_EQ(VelmoraMessengerSendResponse(response, bytes->data(), bytes->size()),
              VELMORA_ENGINE_OK);
  }
};

TEST(EngineTest, CallsFromTheProgramReachTheHostHandlerAndItsReplyComesBack) {
  ProbeRun run(
      "call test/echo ping {\"a\":1}\n"
      "call test/nobody hello\n");
  ASSERT_TRUE(run.start());
  EchoHost host;
  // Registering after start is in time, because the probe's first step is posted as a task and
  // only runs once waitFor pumps messages.
  ASSERT_EQ(VelmoraMessengerSetCallback(run.messenger(), "test/echo", &EchoHost::onMessage, &host),
            VELMORA_ENGINE_OK);
  ASSERT_TRUE(run.waitFor("done"));
  const auto lines = run.lines();
  EXPECT_TRUE(hasLine(lines, "reply ping success \"gnip\""));
  EXPECT_TRUE(hasLine(lines, "reply hello empty"));  // no handler: empty reply
  // test/nobody never reaches the host, so only the ping is counted.
  EXPECT_EQ(host.calls, 1);
}

// The first kept call is answered late and reaches the program. The second is still held when the
// controller is destroyed, so answering it returns VELMORA_ENGINE_ERROR_GONE; the program then
// logs shutdown but never that reply.
TEST(EngineTest, AnswerGivenLaterWorksAndAfterShutdownIsDroppedSafely) {
  ProbeRun run("call test/echo first\ncall test/echo second\n");
  ASSERT_TRUE(run.start());
  EchoHost host;
  host.keep = true;
  VelmoraMessengerSetCallback(run.messenger(), "test/echo", &EchoHost::onMessage, &host);
  // Each call step waits for its reply, so the second call is only sent after the first one is
  // answered. That is why exactly one handle is kept here.
  ASSERT_TRUE(pumpUntil([&] { return host.kept.size() == 1; }));
  auto ok = codec::encode_success_reply(codec::Value("later"));
  EXPECT_EQ(VelmoraMessengerSendResponse(host.kept[0], ok->data(), ok->size()), VELMORA_ENGINE_OK);
  ASSERT_TRUE(run.waitFor("reply first success \"later\""));
  ASSERT_TRUE(pumpUntil([&] { return host.kept.size() == 2; }));
  VelmoraViewControllerDestroy(run.controller);
  run.controller = nullptr;
  EXPECT_EQ(VelmoraMessengerSendResponse(host.kept[1], ok->data(), ok->size()),
            VELMORA_ENGINE_ERROR_GONE);
  // The short pump gives a late reply the chance to reach the log before the log is read.
  probe::pumpFor(std::chrono::milliseconds(100));
  const auto lines = run.lines();
  EXPECT_FALSE(hasLine(lines, "reply second success \"later\""));
  EXPECT_TRUE(hasLine(lines, "shutdown"));
}

// Answers the probe's listen calls so that it starts to wait for events.
void answerListen(VelmoraMessengerRef, const char*, const uint8_t*, size_t,
                  VelmoraResponseHandle* response, void* user) {
  auto bytes = codec::encode_success_reply(codec::Value());
  VelmoraMessengerSendResponse(response, bytes->data(), bytes->size());
  *static_cast<bool*>(user) = true;
}

TEST(EngineTest, HostMessagesReachTheProgramOnlyOnChannelsItListensTo) {
  ProbeRun run("listen test/events\nwaitEvent test/events stop\n");
  ASSERT_TRUE(run.start());
  bool listened = false;
  VelmoraMessengerSetCallback(run.messenger(), "test/events", &answerListen, &listened);
  // answerListen has to reply, because the listen step waits for its reply before the probe moves
  // on to waitEvent.
  ASSERT_TRUE(pumpUntil([&] { return listened; }));
  ASSERT_TRUE(run.waitFor("reply listen test/events success null"));

  struct ReplyLog {
    int count = 0;
    // size starts at 1, so a reply of size 0 can be told apart from no reply at all.
    size_t size = 1;
  } reply;
  auto onReply = [](const uint8_t*, size_t size, void* user) {
    auto* r = static_cast<ReplyLog*>(user);
    ++r->count;
    r->size = size;
  };
  EXPECT_EQ(
      VelmoraMessengerSendWithReply(run.messenger(), "test/unheard", nullptr, 0, onReply, &reply),
      VELMORA_ENGINE_OK);
  EXPECT_EQ(reply.count, 0);  // replies never arrive inside the send
  // "one" is logged but does not match the wait for "stop". "stop" then ends the wait, and the
  // script finishes with "done".
  for (const char* text : {"one", "stop"}) {
    auto ev = codec::encode_success_event(codec::Value(text));
    EXPECT_EQ(VelmoraMessengerSend(run.messenger(), "test/events", ev->data(), ev->size()),
              VELMORA_ENGINE_OK);
  }
  ASSERT_TRUE(run.waitFor("done"));
  ASSERT_TRUE(pumpUntil([&] { return reply.count == 1; }));
  EXPECT_EQ(reply.size, 0u);
  const auto lines = run.lines();
  const int one = probe::lineIndex(lines, "event test/events success \"one\"");
  const int stop = probe::lineIndex(lines, "event test/events success \"stop\"");
  ASSERT_GE(one, 0);
  EXPECT_GT(stop, one);
}

TEST(EngineTest, UrlLauncherOpensOnlyWebAddressesAndOpenPathOnlyExistingLocalPaths) {
  struct Case {
    const char* target;
    bool launchable;
  };
  const Case cases[] = {
      {"https://example.org/a?b=c", true},
      {"HTTP://example.org", true},
      {"C:\\windows", false},
      {"file:///C:/windows", false},
      {"ftp://example.org", false},
      {"javascript:alert(1)", false},
      {"C:\\no\\such\\place", false},
      {"notepad.exe", false},
      {"https://example.org/\" -x", false},
      {"https://example.org/\nx", false},
      {"", false},
  };
  std::string script;
  // Each target becomes a canLaunch call in a quoted script string. Newlines become \n, and
  // backslashes and quotes get a leading backslash, so C:\windows is written as "C:\\windows" and
  // reaches the plugin unchanged.
  for (const auto& c : cases) {
    script += "call velmora/url_launcher canLaunch \"";
    for (const char* p = c.target; *p; ++p) {
      if (*p == '\n') {
        script += "\\n";
        continue;
      }
      if (*p == '\\' || *p == '"') script += '\\';
      script += *p;
    }
    script += "\"\n";
  }
  // A refused launch does not reach the shell; neither does a web address or a missing path
  // asked to be opened as a local path.
  script += "call velmora/url_launcher launch \"cmd.exe /c exit\"\n";
  script += "call velmora/url_launcher launch \"file:///C:/windows\"\n";
  script += "call velmora/url_launcher openPath \"https://example.org\"\n";
  script += "call velmora/url_launcher openPath \"C:\\\\no\\\\such\\\\place\"\n";
  ProbeRun run(script);
  ASSERT_TRUE(run.start());
  // The plugin is registered before any pumping, so it is in place when the first script call is
  // sent.
  VelmoraUrlLauncherRegisterWithRegistrar(
      VelmoraEngineGetPluginRegistrar(VelmoraViewControllerGetEngine(run.controller), "url"));
  ASSERT_TRUE(run.waitFor("done"));
  std::vector<std::string> replies;
  for (const auto& line : run.lines()) {
    if (line.rfind("reply ", 0) == 0) replies.push_back(line);
  }
  // There is one reply per case, plus the four launch and openPath calls at the end.
  ASSERT_EQ(replies.size(), std::size(cases) + 4);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(replies[i],
              std::string("reply canLaunch success ") + (cases[i].launchable ? "true" : "false"))
        << cases[i].target;
  }
  const std::vector<std::string> refused(replies.end() - 4, replies.end());
  EXPECT_EQ(refused, (std::vector<std::string>{
                         "reply launch success false", "reply launch success false",
                         "reply openPath success false", "reply openPath success false"}));
}

// For each of these messages the handler must return 0, which the test takes to mean the host
// keeps the message. The window handle is null and the result value is not checked.
TEST(EngineTest, TopLevelMessagesOfTheHostAreNeverTakenAway) {
  ProbeRun run("");
  ASSERT_TRUE(run.start());
  for (UINT message : {WM_CLOSE, WM_DESTROY, WM_TIMER, WM_HOTKEY, WM_SIZE, WM_FONTCHANGE}) {
    intptr_t result = 12345;
    EXPECT_EQ(VelmoraViewControllerHandleTopLevelWindowProc(run.controller, nullptr, message, 1, 0,
                                                            &result),
              0)
        << message;
  }
}

// Two engines run side by side: the reloads counted on A must not show up in B's count.
TEST(EngineTest, FontReloadsAreCountedPerEngine) {
  ProbeRun a("");
  ProbeRun b("");
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  VelmoraEngineRef engineA = VelmoraViewControllerGetEngine(a.controller);
  VelmoraEngineReloadSystemFonts(engineA);
  VelmoraEngineReloadSystemFonts(engineA);
  EXPECT_EQ(VelmoraEngineGetFontReloadCount(engineA), 2u);
  EXPECT_EQ(VelmoraEngineGetFontReloadCount(VelmoraViewControllerGetEngine(b.controller)), 0u);
}

TEST(EngineTest, MonitorDpiIsReadable) {
  const POINT origin{0, 0};
  EXPECT_GE(VelmoraGetDpiForMonitor(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY)), 96u);
  // A null monitor must also give a usable value of at least 96. The stream resync after it is
  // only called, not checked.
  EXPECT_GE(VelmoraGetDpiForMonitor(nullptr), 96u);
  VelmoraEngineResyncOutputStreams();
}

}  // namespace
