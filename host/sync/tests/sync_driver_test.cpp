// The sync driver: settings, addresses and intervals, timer 2, the event and notice table, and a
// real run through the storage library into a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "sync_driver.h"
#include "velmora/update.h"

namespace velmora::host {
namespace {

// Records each call the driver makes instead of acting on a window; native decides whether
// applySync does anything at all.
struct FakeWindow : SyncWindow {
  bool native = true;
  std::vector<std::string> events, notices, lines;
  std::vector<std::uint32_t> armed;
  int kills = 0;
  bool hasNativeWindow() const override { return native; }
  void sendWindowEvent(const std::string& e) override { events.push_back(e); }
  void sendPasteboardNotice(const std::string& n) override { notices.push_back(n); }
  void armSyncTimer(std::uint32_t ms) override { armed.push_back(ms); }
  void killSyncTimer() override { ++kills; }
  void console(const std::string& line) override { lines.push_back(line); }
};

// A stand-in library that records the run it was asked for and lets the test report for it.
struct Recorded {
  int starts = 0, stops = 0;
  // What the fake startSync returns: 1 counts as a started run, zero or below as a failed start.
  int32_t answer = 1;
  std::string address, user, password;
  // Kept so report() can call into the SyncData just as the library's callback would.
  void* context = nullptr;
  SyncProgressCallback callback = nullptr;
};
// A function-local static, because the fake functions are captureless lambdas turned into plain
// function pointers and can reach no other state.
Recorded& recorded() {
  static Recorded r;
  return r;
}

SyncLibrary fakeLibrary() {
  // Resets the record, so each test and each loop case starts with zero starts and stops.
  recorded() = Recorded{};
  SyncLibrary library;
  library.startSync = [](uint64_t, const char* a, const char* u, const char* p, void* c,
                         SyncProgressCallback cb) -> int32_t {
    auto& r = recorded();
    ++r.starts;
    r.address = a;
    r.user = u;
    r.password = p;
    r.context = c;
    r.callback = cb;
    return r.answer;
  };
  library.stopSync = [](uint64_t) -> int32_t {
    ++recorded().stops;
    return 1;
  };
  return library;
}

// Valid only after a started run, since the callback is null before.
void report(const char* text, int32_t type, int32_t status) {
  recorded().callback(text, type, status, recorded().context);
}

// A complete server section that schedules nothing by itself; extra entries are added or replace
// existing ones.
SyncSection server(std::initializer_list<std::pair<const std::string, std::string>> extra = {}) {
  SyncSection s = {{"sync_method", "webdav"},
                   {"sync_url", "http://127.0.0.1:1/dav/"},
                   {"sync_user", "u"},
                   {"sync_password", "pw"}};
  for (const auto& [k, v] : extra) s[k] = v;
  return s;
}

TEST(SyncInterval, ReadsNumberAndUnit) {
  struct Case {
    const char* text;
    std::int64_t seconds;
    std::uint32_t ms;
    const char* console;
  } cases[] = {
      {"5.min", 300, 300000, nullptr},
      {"1.hour", 3600, 3600000, nullptr},
      {"2.d", 172800, 172800000, nullptr},
      {"30.sec", 30, 30000, nullptr},
      {"30", 30, 30000, nullptr},
      {" 7.min", 420, 420000, nullptr},
      {"30.d", 2592000, 0x7FFFFFFF, nullptr},  // clamped, not wrapped
      {"abc.min", 0, 0, "std::invalid_argument::what(): stoi\n"},
      {"99999999999.min", 0, 0, "std::out_of_range::what(): stoi\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SyncInterval interval = parseSyncInterval(c.text);
    EXPECT_EQ(interval.seconds, c.seconds);
    EXPECT_EQ(interval.milliseconds, c.ms);
    // A case with no console text expects no line, compared as an empty text.
    EXPECT_EQ(interval.console.value_or(""), c.console ? c.console : "");
  }
}

TEST(SyncAddress, JoinsServerAndFolder) {
  EXPECT_EQ(syncRunAddress("http://h/dav/", "notes"), "http://h/dav/notes");
  EXPECT_EQ(syncRunAddress("http://h/dav/", "/notes"), "http://h/dav/notes");
  // An empty folder path falls back to the default folder, and the server had no trailing slash,
  // so one is inserted.
  EXPECT_EQ(syncRunAddress("http://h/dav", ""), "http://h/dav/Tandrel");
}

TEST(SyncDriver, SchedulesFromTheSection) {
  struct Case {
    const char* what;
    SyncSection section;
    std::vector<std::uint32_t> armed;
  } cases[] = {
      {"no address", {{"sync_user", "u"}, {"sync_password", "p"}, {"sync_on_launch", "true"}}, {}},
      {"no password",
       {{"sync_url", "http://h"}, {"sync_user", "u"}, {"sync_on_launch", "true"}},
       {}},
      {"nothing to schedule", server(), {}},
      {"at launch", server({{"sync_on_launch", "true"}}), {2000}},
      {"interval",
       server({{"enable_sync_duration", "true"}, {"sync_duration", "5.min"}}),
       {300000}},
      {"interval off", server({{"enable_sync_duration", "yes"}, {"sync_duration", "5.min"}}), {}},
      {"launch wins",
       server({{"sync_on_launch", "true"},
               {"enable_sync_duration", "true"},
               {"sync_duration", "1.hour"}}),
       {2000}},
      {"a folder needs no login",
       {{"sync_method", "file"}, {"sync_url", "/tmp/x"}, {"sync_on_launch", "true"}},
       {2000}},
  };
  // Each case gets a fresh window and driver, and startNow is false, so only the timer may be
  // armed and no run may start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow window;
    SyncDriver driver(window, 1, fakeLibrary());
    driver.applySync(c.section, false);
    EXPECT_EQ(window.armed, c.armed);
    EXPECT_EQ(recorded().starts, 0);
  }
  FakeWindow window;
  // Without a native window even startNow does nothing: the timer is not killed and startSync is
  // not called.
  window.native = false;
  SyncDriver driver(window, 1, fakeLibrary());
  driver.applySync(server({{"sync_on_launch", "true"}}), true);
  EXPECT_EQ(window.kills, 0);
  EXPECT_EQ(recorded().starts, 0) << "nothing happens without a native window";
}

TEST(SyncDriver, TurnsReportsIntoEventsAndNotices) {
  FakeWindow window;
  SyncDriver driver(window, 1, fakeLibrary());
  driver.applySync(
      server(
          {{"sync_path", "notes"}, {"enable_sync_duration", "true"}, {"sync_duration", "2.min"}}),
      true);
  // The run starts at the server address joined with "notes"; the 2 min interval is kept for
  // later, not armed now.
  ASSERT_EQ(recorded().starts, 1);
  EXPECT_EQ(recorded().address, "http://127.0.0.1:1/dav/notes");
  EXPECT_TRUE(window.armed.empty()) << "a started run arms no timer";

  // A null text is a status report: status 1 becomes syncDataStart.
  report(nullptr, -1, 1);
  // Texts with type 0 or above are items: type 1 adds :tag, type 0 nothing, type 2 :app.
  report("42", 1, 1);
  report("7", 0, 1);
  report("9", 2, 1);
  EXPECT_EQ(window.notices, (std::vector<std::string>{"42:tag", "7", "9:app"}));
  EXPECT_EQ(window.lines.front(), "action => 42, 1 \r\n");
  // Type -1 with a text is a status report: status 2 sends syncData:ServiceError and keeps the
  // run.
  report("ServiceError", -1, 2);
  EXPECT_TRUE(driver.running()) << "an error keeps the run";
  EXPECT_EQ(driver.lastSyncStatus(), 2);
  // Status 0 finishes: the run is destroyed inside its own callback and the timer is re-armed at 2
  // × 60 × 1000 = 120000 ms.
  report(nullptr, -1, 0);
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"syncDataStart", "syncData:ServiceError", "syncDataFinish"}));
  EXPECT_EQ(driver.lastSyncStatus(), 0);
  EXPECT_FALSE(driver.running());
  EXPECT_EQ(window.armed, std::vector<std::uint32_t>{120000}) << "the end re-arms timer 2";
  // No console line may contain the section's password.
  for (const auto& line : window.lines) EXPECT_EQ(line.find("pw"), std::string::npos);
}

TEST(SyncDriver, AFailedStartEndsTheRun) {
  FakeWindow window;
  SyncDriver driver(window, 1, fakeLibrary());
  // The fake start answers busy, so the driver has to report the failure itself.
  recorded().answer = COMMON_ERR_BUSY;
  driver.applySync(server({{"enable_sync_duration", "true"}, {"sync_duration", "30"}}), true);
  EXPECT_EQ(window.events, (std::vector<std::string>{"syncData:ResourceLocked", "syncDataCancel"}));
  EXPECT_EQ(driver.lastSyncStatus(), -1);
  EXPECT_FALSE(driver.running());
  // "30" has no unit and counts as 30 s, so even the failed start re-arms at 30000 ms.
  EXPECT_EQ(window.armed, std::vector<std::uint32_t>{30000});
}

TEST(SyncDriver, SavingSettingsStopsTheRunAndRearms) {
  FakeWindow window;
  SyncDriver driver(window, 1, fakeLibrary());
  driver.applySync(server({{"sync_on_launch", "true"}}), true);
  report(nullptr, -1, 1);
  // Applying again during a live run stops it through the library and cancels it locally; as
  // startNow is false, only the launch delay is armed.
  driver.applySync(server({{"sync_on_launch", "true"}}), false);
  EXPECT_EQ(recorded().stops, 1);
  EXPECT_FALSE(driver.running());
  EXPECT_EQ(driver.lastSyncStatus(), -1) << "not stuck at syncing";
  EXPECT_EQ(window.events.back(), "syncDataCancel");
  EXPECT_EQ(window.armed, std::vector<std::uint32_t>{2000});
}

TEST(SyncDriver, StopsItsRunWhenDestroyed) {
  FakeWindow window;
  {
    SyncDriver driver(window, 1, fakeLibrary());
    // The run is left live; leaving the scope has to stop it through stopSync.
    driver.applySync(server(), true);
  }
  EXPECT_EQ(recorded().stops, 1);
}

// The real library: a card synced into a folder, with the reports pumped from this thread.
TEST(SyncDriver, RunsARealSyncIntoAFolder) {
  std::random_device device;
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmora-host-sync-" + std::to_string(device()));
  std::filesystem::create_directories(folder);
  const std::string dbPath = (folder / "pasteboard.db").string();
  const uint64_t db = open_database(dbPath.c_str());
  ASSERT_NE(db, 0u);
  ASSERT_GT(insert_card(db, "hello", "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, [](const CardRecord*, void*) {}),
            0);
  FakeWindow window;
  {
    SyncDriver driver(window, db);
    // A file method needs no user or password; with no sync_path the store goes under the default
    // folder.
    driver.applySync({{"sync_method", "file"}, {"sync_url", (folder / "store").string()}}, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Reports arrive only while pumped on this thread; the 60 s deadline keeps a stuck run from
    // hanging the test.
    while (driver.running() && std::chrono::steady_clock::now() < deadline)
      common_pump_callbacks(100);
    EXPECT_FALSE(driver.running());
    ASSERT_FALSE(window.events.empty());
    EXPECT_EQ(window.events.front(), "syncDataStart");
    EXPECT_EQ(window.events.back(), "syncDataFinish");
    EXPECT_GT(driver.lastSyncTime(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "store" / "Tandrel" / "velmora-sync.json"));
    // Removing the sync state brings the last sync time back to zero.
    driver.removeSyncState(folder.string());
    EXPECT_EQ(driver.lastSyncTime(), 0);
  }
  // The driver was destroyed at the end of the inner scope, before the database closes.
  close_database(db);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace velmora::host
