// Under Wine: the WinINet transports (WebDAV over the HTTP transport, FTP over the FTP client)
// against real servers on 127.0.0.1 that the test fixture started, and two devices syncing
// through them with the library itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "loopback_server_list.h"
#include "remote_store.h"
#include "velmora/common.h"
#include "velmora/update.h"

namespace velmora::sync {
namespace {

// The fixture's server list maps "webdav" and "ftp" to server addresses, and "user" and "password"
// to the login. operator[] yields an empty string for a missing key, which the assertion catches.
// A random run folder keeps repeated runs against the same servers apart.
class WinInetStore : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    env_ = testing::loopbackServerList();
    ASSERT_FALSE(env_[GetParam()].empty()) << "the fixture's servers are missing";
    std::random_device device;
    address_ = env_[GetParam()] + "/run" + std::to_string(device()) + "/Tandrel";
  }
  std::map<std::string, std::string> env_;
  std::string address_;
};

// The same store checks as the loopback backend test, run through the WinINet transports.
TEST_P(WinInetStore, StoresListsFetchesAndRemoves) {
  std::string why;
  auto store = openRemoteStore(address_, env_["user"], env_["password"], &why);
  ASSERT_TRUE(store) << why;
  StoreResult made = store->makeRoot();
  ASSERT_TRUE(made.ok()) << made.message;
  ASSERT_TRUE(store->makeFolder("blobs").ok());
  std::string payload(200000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 13);
  StoreResult put = store->put("blobs/one", payload);
  ASSERT_TRUE(put.ok()) << put.message;
  std::vector<std::string> names;
  ASSERT_TRUE(store->list("blobs", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"one"});
  std::string body;
  ASSERT_TRUE(store->get("blobs/one", 0, body).ok());
  EXPECT_EQ(body, payload);
  EXPECT_EQ(store->get("blobs/one", 100, body).error, StoreError::TooLarge);
  // A missing file here only needs to fail; the exact error is not checked.
  EXPECT_FALSE(store->get("blobs/none", 0, body).ok());
  ASSERT_TRUE(store->remove("blobs/one").ok());
  StoreResult listed = store->list("blobs", names);
  ASSERT_TRUE(listed.ok()) << listed.message;
  EXPECT_TRUE(names.empty());
}

// final keeps 99 until a final report arrives.
struct Outcome {
  int32_t final = 99;
};

// Returns 98 when the start is refused, 99 on a 60-second timeout, and otherwise the final status;
// the tests expect 0.
int32_t syncOnce(uint64_t db, const std::string& address, const std::string& user,
                 const std::string& password) {
  Outcome outcome;
  if (start_sync(db, address.c_str(), user.c_str(), password.c_str(), &outcome,
                 [](const char*, int32_t type, int32_t status, void* c) {
                   if (type < 0 && status <= 0) static_cast<Outcome*>(c)->final = status;
                 }) != 1)
    return 98;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (outcome.final == 99 && std::chrono::steady_clock::now() < deadline)
    common_pump_callbacks(100);
  return outcome.final;
}

std::set<std::string> contents(uint64_t db) {
  std::set<std::string> out;
  // Records arrive in groups of n through the callback; each content goes into the set.
  list_card(db, nullptr, 0, 0, &out, [](const CardRecord* r, uint32_t n, uint32_t, void* c) {
    for (uint32_t i = 0; i < n; ++i) static_cast<std::set<std::string>*>(c)->insert(r[i].content);
  });
  return out;
}

// Two databases in a fresh temporary folder sync in the order a, b, a, so each ends up holding
// both cards.
TEST_P(WinInetStore, TwoDevicesConverge) {
  std::random_device device;
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmora-wsync-" + std::to_string(device()));
  std::filesystem::create_directories(folder / "a");
  std::filesystem::create_directories(folder / "b");
  const uint64_t a = open_database((folder / "a" / "pasteboard.db").string().c_str());
  const uint64_t b = open_database((folder / "b" / "pasteboard.db").string().c_str());
  ASSERT_TRUE(a != 0 && b != 0);
  auto ignore = [](const CardRecord*, void*) {};
  insert_card(a, "from a", "text/plain", nullptr, nullptr, "app.exe", nullptr, nullptr, nullptr,
              nullptr, nullptr, ignore);
  insert_card(b, "from b", "text/plain", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr, ignore);
  EXPECT_EQ(syncOnce(a, address_, env_["user"], env_["password"]), 0);
  EXPECT_EQ(syncOnce(b, address_, env_["user"], env_["password"]), 0);
  EXPECT_EQ(syncOnce(a, address_, env_["user"], env_["password"]), 0);
  EXPECT_EQ(contents(a), (std::set<std::string>{"from a", "from b"}));
  EXPECT_EQ(contents(b), (std::set<std::string>{"from a", "from b"}));
  close_database(a);
  close_database(b);
  std::error_code ignored;
  // Cleanup errors are ignored so that leftover files cannot fail the test.
  std::filesystem::remove_all(folder, ignored);
}

// The parameter string itself becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Servers, WinInetStore, ::testing::Values("webdav", "ftp"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace velmora::sync
