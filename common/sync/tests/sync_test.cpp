// Two devices syncing through each store backend: convergence, last writer wins, quiet second
// runs, a server lost mid-run, hostile batches and a reset of the sync state.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "md5.h"
#include "sync_fixture.h"
#include "velmora/common.h"
#include "velmora/sync.h"

namespace velmora::sync::testing {
namespace {

// Duplicate contents collapse in the set, so tests that must detect doubled cards count listCards
// items instead.
std::set<std::string> contents(uint64_t db) {
  std::set<std::string> out;
  for (const Card& card : listCards(db, nullptr, 0, 0).items) out.insert(card.content);
  return out;
}

void edit(uint64_t db, const std::string& id, const std::string& content) {
  // A fatal assertion in a void helper only returns from the helper; the calling test carries on.
  ASSERT_GT(update_card(db, id.c_str(), content.c_str(), nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            0);
  // Clocks are milliseconds: let the next edit anywhere be later.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// A large payload kept as a file of the cards directory, as the host stores one.
std::string insertFileCard(Device& device, const std::string& bytes) {
  // The file is named by the upper-case hex of the 16-byte MD5 of the bytes, and the card's data
  // holds that raw digest, so the receiving side can find the file by name.
  const auto key = md5(bytes);
  std::filesystem::create_directories(device.cardsDir());
  std::ofstream(device.cardsDir() / upperHex(key.data(), key.size()), std::ios::binary) << bytes;
  RawData data{key.data(), 16, 16};
  std::string id;
  // The callback copies the new card's id out through the context pointer; an empty id means no
  // callback came.
  insert_card(device.db(), "", "image/png&", &data, nullptr, "painter.exe", nullptr, nullptr,
              nullptr, nullptr, &id,
              [](const CardRecord* r, void* c) { *static_cast<std::string*>(c) = r->id; });
  return id;
}

// Every test gets a fresh store for its backend and two empty devices, a_ and b_.
class SyncTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<SyncStore>(GetParam());
    ASSERT_TRUE(store_->ok()) << store_->why();
  }
  // Checks only that the run started and hands the outcome back; tests that expect failures
  // inspect it themselves.
  RunOutcome sync(Device& device) {
    RunOutcome outcome =
        syncOnce(device.db(), store_->address(), SyncStore::kUser, SyncStore::kPassword);
    EXPECT_EQ(outcome.started, 1);
    return outcome;
  }
  // Requires the run to finish and its first report to be START; on failure the first error name
  // is shown.
  void syncClean(Device& device) {
    RunOutcome outcome = sync(device);
    ASSERT_EQ(outcome.finalStatus, SYNC_STATUS_FINISH)
        << (outcome.errors.empty() ? "" : outcome.errors.front());
    ASSERT_FALSE(outcome.reports.empty());
    EXPECT_EQ(outcome.reports.front().status, SYNC_STATUS_START);
  }

  std::unique_ptr<SyncStore> store_;
  Device a_, b_;
};

TEST_P(SyncTest, TwoDevicesConvergeWithTagsAppsAndPayloadFiles) {
  const std::string tag = insertTag(a_.db(), "work");
  const std::string sub = insertTag(a_.db(), "drafts", tag.c_str());
  const std::string tagged =
      insertText(a_.db(), "from a", "text/plain", std::nullopt, std::nullopt, "editor.exe");
  ASSERT_GT(set_card_tag(a_.db(), tagged.c_str(), sub.c_str(), nullptr), 0);
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  const std::string fileCard = insertFileCard(a_, big);
  insertText(b_.db(), "from b");
  // Temporary cards are expected to stay on their own device, so this one must not reach a.
  insertText(b_.db(), "temporary on b", "text/plain", COMMON_STATUS_TEMPORARY);

  // Three runs: a sends its cards, b fetches them and sends its own, then a fetches b's.
  syncClean(a_);
  RunOutcome onB = sync(b_);
  ASSERT_EQ(onB.finalStatus, SYNC_STATUS_FINISH);
  syncClean(a_);

  for (Device* device : {&a_, &b_})
    EXPECT_EQ(contents(device->db()), (std::set<std::string>{"from a", "from b", ""}));
  EXPECT_TRUE(listCardsByStatus(a_.db(), COMMON_STATUS_TEMPORARY, 0, 0).items.empty())
      << "temporary cards stay where they are";

  // B reported what it received, as data-changed items.
  EXPECT_NE(std::find(onB.changed.begin(), onB.changed.end(), tagged + ":0"), onB.changed.end());
  // Item reports carry a type: the card appears as "id:0" and the tag as "id:1".
  EXPECT_NE(std::find(onB.changed.begin(), onB.changed.end(), sub + ":1"), onB.changed.end());

  // The tag tree, the card's tag and its application arrived with their ids.
  auto subOnB = tagById(b_.db(), sub);
  ASSERT_TRUE(subOnB);
  EXPECT_EQ(subOnB->parent_id, tag);
  Listed<Tag> cardTags;
  list_card_tag(b_.db(), tagged.c_str(), &cardTags,
                [](const TagRecord* r, uint32_t n, uint32_t, void* c) {
                  for (uint32_t i = 0; i < n; ++i)
                    static_cast<Listed<Tag>*>(c)->items.push_back(copyTag(r[i]));
                });
  ASSERT_EQ(cardTags.items.size(), 1u);
  EXPECT_EQ(cardTags.items[0].id, sub);
  auto cardOnB = cardById(b_.db(), tagged);
  ASSERT_TRUE(cardOnB && cardOnB->app_id);
  std::string appName;
  app_by_id(b_.db(), cardOnB->app_id->c_str(), &appName,
            [](const AppRecord* r, void* c) { *static_cast<std::string*>(c) = r->name; });
  EXPECT_EQ(appName, "editor.exe");

  // The payload file arrived under its digest name, byte for byte.
  auto fileOnB = cardById(b_.db(), fileCard);
  ASSERT_TRUE(fileOnB && fileOnB->data);
  // The card's data holds the 16-byte digest, and its hex form is the file name in the cards
  // directory.
  const std::string name = upperHex(reinterpret_cast<const uint8_t*>(fileOnB->data->data()), 16);
  std::ifstream in(b_.cardsDir() / name, std::ios::binary);
  const std::string received((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(received, big);
  EXPECT_GT(last_sync_time(b_.db()), 0);
}

TEST_P(SyncTest, LastWriterWinsOnEditsAndDeletes) {
  const std::string x = insertText(a_.db(), "x");
  const std::string y = insertText(a_.db(), "y");
  syncClean(a_);
  syncClean(b_);

  edit(a_.db(), x, "x edited first on a");
  // This edit of x on b comes after a's edit, so it carries the later clock.
  edit(b_.db(), x, "x edited later on b");
  edit(b_.db(), y, "y edited on b");
  ASSERT_GT(remove_card_by_id(a_.db(), y.c_str()), 0);  // later than b's edit

  // B sends first, so A's older edit arrives last at the store: the clock decides, not the order.
  syncClean(b_);
  syncClean(a_);
  syncClean(b_);
  for (Device* device : {&a_, &b_}) {
    EXPECT_EQ(contents(device->db()), (std::set<std::string>{"x edited later on b"}));
    EXPECT_FALSE(cardById(device->db(), y)) << "the later delete wins";
  }
}

TEST_P(SyncTest, SecondRunWithoutChangesSendsNothing) {
  insertText(a_.db(), "one");
  syncClean(a_);
  syncClean(b_);
  // The snapshot is taken after both devices are in step, so the repeat runs should leave the
  // store's files exactly as they are.
  const auto before = filesBelow(store_->root());
  RunOutcome again = sync(a_);
  EXPECT_EQ(again.finalStatus, SYNC_STATUS_FINISH);
  // Nothing new arrives on a, so no item reports may appear.
  EXPECT_TRUE(again.changed.empty());
  syncClean(b_);
  EXPECT_EQ(filesBelow(store_->root()), before);
}

TEST_P(SyncTest, RemovingSyncStateLeavesNoDuplicates) {
  insertText(a_.db(), "shared one");
  insertTag(a_.db(), "shared tag");
  insertText(b_.db(), "shared two");
  syncClean(a_);
  syncClean(b_);
  syncClean(a_);
  // After a forgets its sync state it sends everything again; merging by id must keep two cards
  // and one root tag on both devices.
  ASSERT_GT(remove_sync_state(a_.db(), a_.testDb().folder().string().c_str()), 0);
  EXPECT_EQ(last_sync_time(a_.db()), 0);
  syncClean(a_);
  syncClean(b_);
  for (Device* device : {&a_, &b_}) {
    EXPECT_EQ(listCards(device->db(), nullptr, 0, 0).items.size(), 2u);
    EXPECT_EQ(listRootTags(device->db()).items.size(), 1u);
  }
}

TEST_P(SyncTest, HostileBatchesAreRejectedWithoutHarm) {
  insertText(a_.db(), "good");
  syncClean(a_);
  // A clock of 2^62 lies far beyond any current millisecond time.
  const std::string far = std::to_string(int64_t{1} << 62);
  struct Case {
    const char* what;
    std::string body;
    const char* error;
  } cases[] = {
      {"bad json", "{\"format\":", "ByteFormatError"},
      {"wrong shape",
       R"({"format":"velmora-batch","version":1,"device":"evil","seq":1,"changes":{}})",
       "ByteFormatError"},
      {"huge blob",
       R"({"format":"velmora-batch","version":1,"device":"evil","seq":1,"changes":[{"kind":"card","uid":"c1","hlc":5,"content":"","format":"text/plain","color":0,"sort":0,"status":0,"tag_sort":0,"create_time":0,"data":{"blob":")" +
           std::string(64, 'a') + R"(","size":99999999999999}}]})",
       "ByteOutOfRange"},
      {"wrong hash",
       R"({"format":"velmora-batch","version":1,"device":"evil","seq":1,"changes":[{"kind":"card","uid":"c1","hlc":5,"content":"","format":"text/plain","color":0,"sort":0,"status":0,"tag_sort":0,"create_time":0,"data":{"blob":")" +
           std::string(64, 'b') + R"(","size":4}}]})",
       "ByteFormatError"},
      {"clock from the future",
       R"({"format":"velmora-batch","version":1,"device":"evil","seq":1,"changes":[{"kind":"card","uid":"c1","hlc":)" +
           far +
           R"(,"content":"x","format":"text/plain","color":0,"sort":0,"status":0,"tag_sort":0,"create_time":0}]})",
       "ByteOutOfRange"},
  };
  // Four bytes, matching the declared size of 4 in the "wrong hash" case, so only the digest check
  // can catch it.
  store_->plant("blobs/" + std::string(64, 'b'), "evil");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same batch file of the device "evil", so each run sees only the
    // current case.
    store_->plant("devices/evil/0000000000000001.batch", c.body);
    RunOutcome outcome = sync(b_);
    // The bad batch cancels the run, yet the good device's card must still have been merged.
    EXPECT_EQ(outcome.finalStatus, SYNC_STATUS_CANCEL);
    EXPECT_NE(std::find(outcome.errors.begin(), outcome.errors.end(), c.error),
              outcome.errors.end());
    EXPECT_EQ(contents(b_.db()), (std::set<std::string>{"good"})) << "the good device still merges";
    EXPECT_FALSE(cardById(b_.db(), "c1"));
  }
}

TEST_P(SyncTest, ServerLostMidRunFailsAndTheNextRunCompletes) {
  if (GetParam() == Backend::Folder) GTEST_SKIP() << "a folder cannot go away mid-run";
  // Many batches, so B is still fetching when the server dies.
  for (int i = 0; i < 12; ++i) {
    insertText(a_.db(), "card " + std::to_string(i));
    syncClean(a_);
  }
  RunOutcome outcome;
  outcome.started =
      start_sync(b_.db(), store_->address().c_str(), SyncStore::kUser, SyncStore::kPassword,
                 &outcome, [](const char* text, int32_t type, int32_t status, void* c) {
                   auto* o = static_cast<RunOutcome*>(c);
                   if (text != nullptr && type >= 0) o->changed.push_back(text);
                   if (type < 0 && status > 1 && text) o->errors.push_back(text);
                   if (type < 0 && status <= 0) o->finalStatus = status;
                 });
  ASSERT_EQ(outcome.started, 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for the first item report, pumping every 5 ms so the server is killed while b is still
  // fetching.
  while (outcome.changed.empty() && outcome.finalStatus == 99 &&
         std::chrono::steady_clock::now() < deadline)
    common_pump_callbacks(5);
  store_->server()->kill();
  while (outcome.finalStatus == 99 && std::chrono::steady_clock::now() < deadline)
    common_pump_callbacks(100);
  EXPECT_EQ(outcome.finalStatus, SYNC_STATUS_CANCEL);
  EXPECT_NE(std::find(outcome.errors.begin(), outcome.errors.end(), "ServiceError"),
            outcome.errors.end());
  // Fewer than 12 cards shows the run really was cut short.
  EXPECT_LT(contents(b_.db()).size(), 12u);

  // After a restart the next run has to fetch the remaining cards without doubling the ones it
  // already merged.
  ASSERT_TRUE(store_->server()->restart()) << store_->server()->why();
  syncClean(b_);
  EXPECT_EQ(contents(b_.db()).size(), 12u) << "no card lost";
  EXPECT_EQ(listCards(b_.db(), nullptr, 0, 0).items.size(), 12u) << "no card doubled";
}

INSTANTIATE_TEST_SUITE_P(Backends, SyncTest,
                         ::testing::Values(Backend::Folder, Backend::WebDav, Backend::Ftp),
                         [](const auto& info) { return backendName(info.param); });

// ---- the C interface's promises, on a folder store -------------------------------------------

TEST(SyncApi, RefusesBadArgumentsWithoutCallingBack) {
  Device device;
  int calls = 0;
  auto count = [](const char*, int32_t, int32_t, void* c) { ++*static_cast<int*>(c); };
  EXPECT_EQ(start_sync(device.db(), "", nullptr, nullptr, &calls, count), COMMON_ERR_ARGUMENT);
  EXPECT_EQ(start_sync(device.db(), nullptr, nullptr, nullptr, &calls, count), COMMON_ERR_ARGUMENT);
  EXPECT_EQ(start_sync(987654321, "/tmp/x", nullptr, nullptr, &calls, count), COMMON_ERR_HANDLE);
  EXPECT_EQ(stop_sync(987654321), COMMON_ERR_HANDLE);
  EXPECT_EQ(last_sync_time(device.db()), 0);
  common_pump_callbacks(50);
  EXPECT_EQ(calls, 0);
}

TEST(SyncApi, NothingIsReportedAfterStopOrClose) {
  TempFolder folder;
  // Runs twice, once stopping the run and once closing the database, each with its own store
  // folder; callbacks still pending must then never reach the caller.
  for (bool closeInstead : {false, true}) {
    Device device;
    insertText(device.db(), "card");
    int calls = 0;
    auto count = [](const char*, int32_t, int32_t, void* c) { ++*static_cast<int*>(c); };
    const std::string address = (folder.path() / (closeInstead ? "c" : "s")).string();
    ASSERT_EQ(start_sync(device.db(), address.c_str(), nullptr, nullptr, &calls, count), 1);
    if (closeInstead)
      device.testDb().close();
    else
      EXPECT_EQ(stop_sync(device.db()), 1);
    for (int i = 0; i < 10; ++i) common_pump_callbacks(20);
    EXPECT_EQ(calls, 0);
  }
}

TEST(SyncApi, ASecondStartWhileRunningIsBusyAndAStoppedRunMakesRoom) {
  TempFolder folder;
  Device device;
  for (int i = 0; i < 50; ++i) insertText(device.db(), "card " + std::to_string(i));
  const std::string address = folder.path().string();
  RunOutcome first, second;
  auto cb = [](const char* text, int32_t type, int32_t status, void* c) {
    if (type < 0 && status <= 0) static_cast<RunOutcome*>(c)->finalStatus = status;
  };
  ASSERT_EQ(start_sync(device.db(), address.c_str(), nullptr, nullptr, &first, cb), 1);
  // With 50 cards the first run is usually still busy. If it has already ended, the second start
  // is accepted instead.
  const int32_t busy = start_sync(device.db(), address.c_str(), nullptr, nullptr, &second, cb);
  if (busy != COMMON_ERR_BUSY) {
    // The first run may have ended already on a fast machine; then the second simply ran.
    EXPECT_EQ(busy, 1);
  }
  // Stopping frees the device, so the third run must start and finish.
  stop_sync(device.db());
  RunOutcome third = syncOnce(device.db(), address, "", "");
  EXPECT_EQ(third.started, 1);
  EXPECT_EQ(third.finalStatus, SYNC_STATUS_FINISH);
  // The first run was stopped without a final report, so its sentinel of 99 must remain.
  EXPECT_EQ(first.finalStatus, 99) << "the stopped run reported nothing";
}

}  // namespace
}  // namespace velmora::sync::testing
