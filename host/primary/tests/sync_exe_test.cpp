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
#include "running_velmora.h"
#include "velmora/common.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using namespace std::chrono_literals;
using host::test::RunningVelmora;
using host::test::VelmoraCopy;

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
  std::string database() const { return copy_.database(); }
  void writeSettings(const std::map<std::string, std::string>& sync) const {
    std::string text = "[sync]\r\n";
    for (const auto& [key, value] : sync) text += key + "=" + value + "\r\n";
    copy_.writeSettings(text);
  }

  // Runs the program with the script until the script ends, then exits it through the tray
  // menu; the probe's log. Empty when the script did not end, and `failure` says how.
  std::vector<std::string> run(const std::string& steps) {
    copy_.scripts(steps);
    DeleteFileW(host::utf8ToUtf16(copy_.log()).c_str());
    failure.clear();
    RunningVelmora process(copy_);
    if (!process.started()) {
      failure = "the program did not start";
      return {};
    }
    const bool ended = probe::pumpUntil(
        [&] { return probe::hasLine(copy_.lines(), "done") || !process.running(); }, 60s);
    const bool exitedEarly = !process.running();
    std::vector<std::string> lines = copy_.lines();
    exitCode = process.exitThroughTray().value_or(99);
    if (ended && probe::hasLine(lines, "done")) return lines;
    failure = exitedEarly ? "the program ended with " + std::to_string(exitCode) + " first"
                          : "the script did not end within 60 s";
    failure += "; its log:";
    for (const std::string& line : lines) failure += "\n  " + line;
    return {};
  }

  DWORD exitCode = 99;
  std::string failure;

 private:
  VelmoraCopy copy_;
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

  Device a;
  Device b;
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
  ASSERT_FALSE(first.empty()) << "device a's run did not finish: " << a.failure;
  EXPECT_EQ(a.exitCode, 0u);
  const int started = probe::lineIndex(first, kWindowEvent + "\"syncDataStart\"");
  EXPECT_GE(started, 0);
  EXPECT_GT(probe::lineIndex(first, kWindowEvent + "\"syncDataFinish\""), started);
  EXPECT_TRUE(probe::hasLine(first, "reply syncDataStatus success 0"));
  EXPECT_GT(lastSyncTimeIn(first), 0);

  // Timer 2: started 2 s after launch, without a call.
  const auto second = b.run(listen + kUntilFinished);
  ASSERT_FALSE(second.empty()) << "device b did not sync on launch: " << b.failure;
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

  ASSERT_FALSE(a.run(listen + kCall + "startSync\n" + kUntilFinished).empty())
      << "device a's second run did not finish: " << a.failure;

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
  Device device;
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
