// Two velmora data folders syncing through the real velmora.exe: each device is a portable
// installation whose database the test fills through the storage library before the program
// starts. Device A syncs on request (startSync), device B on launch (timer 2), then A again; both
// databases must then hold the same cards, the tag and the source application. Run through a
// folder and through the loopback WebDAV and FTP servers of the sync test fixture.
#include <gtest/gtest.h>
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "core/text_util.h"
#include "loopback_server_list.h"
#include "probe_fixture.h"
#include "velmora/common.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using namespace std::chrono_literals;

constexpr WPARAM kTrayExit = 410;
const std::string kCall = "call org.qorbix.velmora/window ";
const std::string kWindowEvent = "event org.qorbix.velmora/window.event success ";
const std::string kPasteboardEvent = "event org.qorbix.velmora/pasteboard.event success ";
const std::string kUntilFinished = "waitEvent org.qorbix.velmora/window.event syncDataFinish\n" +
                                   kCall + "syncDataStatus\n" + kCall + "getLastSyncTime\n";

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// One device: a portable copy of the program with its own data folder.
class Device {
 public:
  explicit Device(const fs::path& root) : app(root) {
    const fs::path probeDir = fs::u8path(probe::programFolder());
    fs::create_directories(app / "data");
    fs::create_directories(app / "user.data");
    for (const char* name : {"velmora.exe", "engine.dll", "common.dll"})
      fs::copy_file(probeDir / name, app / name);
    fs::copy_file(probeDir / "data" / "app.so", app / "data" / "app.so");
    // Past the first run: no guide window.
    probe::writeFile(utf8(app / "user.data" / ".flag"), "");
  }
  std::string database() const { return utf8(app / "user.data" / "pasteboard.db"); }
  void writeSettings(const std::map<std::string, std::string>& sync) {
    std::string text = "[sync]\r\n";
    for (const auto& [key, value] : sync) text += key + "=" + value + "\r\n";
    probe::writeFile(utf8(app / "user.data" / "settings.ini"), text);
  }

  // Runs the program with the script until the script ends, then exits it through the tray
  // menu; the probe's log. Empty when the script did not end.
  std::vector<std::string> run(const std::string& steps) {
    const std::string script = utf8(app / "script.txt");
    const std::string log = utf8(app / "probe.log");
    probe::writeFile(script, steps);
    DeleteFileW(host::utf8ToUtf16(log).c_str());
    SetEnvironmentVariableW(L"VELMORA_PROBE_SCRIPT", host::utf8ToUtf16(script).c_str());
    SetEnvironmentVariableW(L"VELMORA_PROBE_LOG", host::utf8ToUtf16(log).c_str());
    const std::wstring exe = (app / "velmora.exe").wstring();
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return {};
    CloseHandle(info.hThread);
    auto running = [&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; };
    const bool ended = probe::pumpUntil(
        [&] { return probe::hasLine(probe::readLines(log), "done") || !running(); }, 60s);
    std::vector<std::string> lines = probe::readLines(log);
    if (HWND primary = FindWindowW(L"ENGINE_HOST_WINDOW", exe.c_str()))
      PostMessageW(primary, WM_COMMAND, kTrayExit, 0);
    DWORD code = 99;
    if (WaitForSingleObject(info.hProcess, 15000) != WAIT_OBJECT_0) {
      TerminateProcess(info.hProcess, 9);
    } else {
      GetExitCodeProcess(info.hProcess, &code);
    }
    CloseHandle(info.hProcess);
    exitCode = code;
    if (!ended || !probe::hasLine(lines, "done")) return {};
    return lines;
  }

  fs::path app;
  DWORD exitCode = 99;
};

struct Contents {
  std::set<std::string> cards;
  std::set<std::string> tags;
  std::set<std::string> apps;  // names of the cards' source applications
};

Contents contentsOf(const std::string& path) {
  Contents out;
  const uint64_t db = open_database(path.c_str());
  if (db == 0) return out;
  std::vector<std::string> appIds;
  struct Context {
    Contents* out;
    std::vector<std::string>* appIds;
  } context{&out, &appIds};
  list_card(db, nullptr, 0, 0, &context, [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
    auto* ctx = static_cast<Context*>(c);
    for (uint32_t i = 0; i < n; ++i) {
      ctx->out->cards.insert(r[i].content);
      if (r[i].app_id != nullptr) ctx->appIds->push_back(r[i].app_id);
    }
  });
  list_root_tag(db, 0, 0, nullptr, &out, [](const TagRecord* r, uint32_t n, uint32_t, void* c) {
    for (uint32_t i = 0; i < n; ++i) static_cast<Contents*>(c)->tags.insert(r[i].name);
  });
  for (const std::string& id : appIds) {
    app_by_id(db, id.c_str(), &out, [](const AppRecord* r, void* c) {
      if (r != nullptr && r->name != nullptr) static_cast<Contents*>(c)->apps.insert(r->name);
    });
  }
  close_database(db);
  return out;
}

void fill(const std::string& path, const char* card, const char* app, const char* tag) {
  const uint64_t db = open_database(path.c_str());
  ASSERT_NE(db, 0u);
  auto ignoreCard = [](const CardRecord*, void*) {};
  insert_card(db, card, "text/plain", nullptr, nullptr, app, nullptr, nullptr, nullptr, nullptr,
              nullptr, ignoreCard);
  if (tag != nullptr) {
    insert_tag(db, tag, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
               [](const TagRecord*, void*) {});
  }
  close_database(db);
}

int64_t lastSyncTimeIn(const std::vector<std::string>& lines) {
  const std::string prefix = "reply getLastSyncTime success ";
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
  return -1;
}

class SyncExeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SyncExeTest, TwoDataFoldersConverge) {
  const std::string method = GetParam();
  probe::TempFolder folder;
  const fs::path root = fs::u8path(folder.path());
  std::map<std::string, std::string> sync{{"sync_method", method}};
  std::random_device random;
  sync["sync_path"] = "/run" + std::to_string(random());
  if (method == "file") {
    fs::create_directories(root / "remote");
    sync["sync_url"] = utf8(root / "remote");  // a folder needs no user or password
  } else {
    auto env = sync::testing::loopbackServerList();
    ASSERT_FALSE(env[method].empty()) << "the fixture's servers are missing";
    sync["sync_url"] = env[method] + "/";
    sync["sync_user"] = env["user"];
    sync["sync_password"] = env["password"];  // a value stored in clear is still read
  }

  Device a(root / "a");
  Device b(root / "b");
  fill(a.database(), "from a", "app.exe", "tag a");
  fill(b.database(), "from b", nullptr, nullptr);
  a.writeSettings(sync);
  auto onLaunch = sync;
  onLaunch["sync_on_launch"] = "true";
  b.writeSettings(onLaunch);

  const std::string listen =
      "listen org.qorbix.velmora/window.event\n"
      "listen org.qorbix.velmora/pasteboard.event\n";
  const auto first = a.run(listen + kCall + "startSync\n" + kUntilFinished);
  ASSERT_FALSE(first.empty()) << "device a's run did not finish";
  EXPECT_EQ(a.exitCode, 0u);
  const int started = probe::lineIndex(first, kWindowEvent + "\"syncDataStart\"");
  EXPECT_GE(started, 0);
  EXPECT_GT(probe::lineIndex(first, kWindowEvent + "\"syncDataFinish\""), started);
  EXPECT_TRUE(probe::hasLine(first, "reply syncDataStatus success 0"));
  EXPECT_GT(lastSyncTimeIn(first), 0);

  // Timer 2: started 2 s after launch, without a call.
  const auto second = b.run(listen + kUntilFinished);
  ASSERT_FALSE(second.empty()) << "device b did not sync on launch";
  EXPECT_EQ(b.exitCode, 0u);
  // What came in from a reaches the card list and the tag rows.
  bool cardNotice = false, tagNotice = false;
  for (const std::string& line : second) {
    if (line.rfind(kPasteboardEvent, 0) != 0) continue;
    const bool tag = line.find(":tag\"") != std::string::npos;
    tagNotice |= tag;
    cardNotice |= !tag && line.find(':') == line.rfind(':');
  }
  EXPECT_TRUE(cardNotice);
  EXPECT_TRUE(tagNotice);

  ASSERT_FALSE(a.run(listen + kCall + "startSync\n" + kUntilFinished).empty());

  const Contents inA = contentsOf(a.database());
  const Contents inB = contentsOf(b.database());
  EXPECT_EQ(inA.cards, (std::set<std::string>{"from a", "from b"}));
  EXPECT_EQ(inB.cards, inA.cards);
  EXPECT_EQ(inB.tags, (std::set<std::string>{"tag a"}));
  EXPECT_EQ(inB.apps, (std::set<std::string>{"app.exe"}));
}

// A server that takes connections and never answers: the run hangs in its first request.
class SilentServer {
 public:
  SilentServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        listen(socket_, 8) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~SilentServer() {
    closesocket(socket_);
    WSACleanup();
  }
  int port = 0;

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

TEST(SyncExeExitTest, ExitDuringARunStopsItBeforeTheDatabaseCloses) {
  SilentServer server;
  ASSERT_NE(server.port, 0);
  probe::TempFolder folder;
  Device device(fs::u8path(folder.path()) / "a");
  fill(device.database(), "kept", nullptr, nullptr);
  device.writeSettings({{"sync_method", "webdav"},
                        {"sync_url", "http://127.0.0.1:" + std::to_string(server.port)},
                        {"sync_user", "u"},
                        {"sync_password", "p"}});
  const auto lines = device.run("listen org.qorbix.velmora/window.event\n" + kCall + "startSync\n" +
                                "waitEvent org.qorbix.velmora/window.event syncDataStart\n" +
                                kCall + "syncDataStatus\n");
  ASSERT_FALSE(lines.empty()) << "the run did not start";
  EXPECT_TRUE(probe::hasLine(lines, "reply syncDataStatus success 1"));
  // The tray exit lands while the run waits for the server: the program still ends cleanly.
  EXPECT_EQ(device.exitCode, 0u);
  EXPECT_EQ(contentsOf(device.database()).cards, (std::set<std::string>{"kept"}));
}

INSTANTIATE_TEST_SUITE_P(Methods, SyncExeTest, ::testing::Values("file", "webdav", "ftp"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
