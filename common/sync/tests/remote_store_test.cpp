// The three store backends against a real folder, a real WebDAV server and a real FTP server.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "loopback_servers.h"
#include "remote_store.h"

namespace velmora::sync {
namespace {

using testing::LoopbackServer;
using testing::TempFolder;

// Selects which of the three store backends one parameterised run of the fixture below exercises.
enum class Backend { Folder, WebDav, Ftp };

// Each test gets a fresh temporary folder. The Folder backend points straight at a path inside it,
// while WebDav and Ftp first start a loopback server that serves the "served" subfolder with fixed
// credentials.
class RemoteStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Folder) {
      address_ = (temp_.path() / "store").string() + "/Tandrel";
    } else {
      server_ = std::make_unique<LoopbackServer>(
          GetParam() == Backend::WebDav ? LoopbackServer::Kind::WebDav : LoopbackServer::Kind::Ftp,
          temp_.path() / "served", "sync-user", "s3cret pass");
      // A fatal assertion in SetUp stops the test before its body runs, so no test uses a server
      // that failed to start; why() carries the reason into the failure message.
      ASSERT_TRUE(server_->ok()) << server_->why();
      // The space in "dav dir" makes every request go through a path that needs escaping, and
      // rootOnDisk maps it back to the same folder on disk.
      address_ = server_->address() + "/dav dir/Tandrel";
    }
    std::string why;
    store_ = openRemoteStore(address_, "sync-user", "s3cret pass", &why);
    ASSERT_TRUE(store_) << why;
  }

  // Must be kept in step with the address built in SetUp. It names the folder where the store's
  // files actually land, so tests can check the store from outside the backend.
  std::filesystem::path rootOnDisk() const {
    return GetParam() == Backend::Folder ? temp_.path() / "store" / "Tandrel"
                                         : temp_.path() / "served" / "dav dir" / "Tandrel";
  }

  TempFolder temp_;
  std::unique_ptr<LoopbackServer> server_;
  std::string address_;
  std::unique_ptr<RemoteStore> store_;
};

TEST_P(RemoteStoreTest, StoresListsFetchesAndRemoves) {
  StoreResult made = store_->makeRoot();
  ASSERT_TRUE(made.ok()) << made.message;
  // Calling makeRoot and makeFolder a second time checks that creating something that already
  // exists still reports success.
  ASSERT_TRUE(store_->makeRoot().ok()) << "an existing root is fine";
  ASSERT_TRUE(store_->makeFolder("blobs").ok());
  ASSERT_TRUE(store_->makeFolder("blobs").ok()) << "an existing folder is fine";
  // 300000 bytes of (i * 7) truncated to char: the zero byte at i = 0 and values above 127 check
  // that transfers keep binary data intact.
  std::string payload(300000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(store_->put("blobs/one", payload).ok());
  ASSERT_TRUE(store_->put("marker.json", "{}").ok());

  std::vector<std::string> names;
  ASSERT_TRUE(store_->list("", names).ok());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"blobs", "marker.json"}));
  // The same vector is reused, so list must replace its contents rather than append to them, or
  // "blobs" and "marker.json" would still be there.
  ASSERT_TRUE(store_->list("blobs", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"one"}) << "no temporary file is left behind";
  EXPECT_TRUE(std::filesystem::exists(rootOnDisk() / "blobs" / "one"));

  std::string body;
  ASSERT_TRUE(store_->get("blobs/one", 0, body).ok());
  EXPECT_EQ(body, payload);
  // A limit of 0 fetched all 300000 bytes above; a limit of 1000 is below the size and must fail
  // with TooLarge.
  EXPECT_EQ(store_->get("blobs/one", 1000, body).error, StoreError::TooLarge);
  EXPECT_EQ(store_->get("blobs/none", 0, body).error, StoreError::Missing);
  // Listing a folder that does not exist must report Missing rather than an empty success.
  EXPECT_EQ(store_->list("nothing", names).error, StoreError::Missing);

  ASSERT_TRUE(store_->remove("blobs/one").ok());
  ASSERT_TRUE(store_->list("blobs", names).ok());
  EXPECT_TRUE(names.empty());
}

TEST_P(RemoteStoreTest, WrongPasswordIsRefused) {
  if (GetParam() == Backend::Folder) GTEST_SKIP() << "a folder has no login";
  std::string why;
  // Opening with a wrong password still yields a store; the refusal only shows on the first
  // request.
  auto store = openRemoteStore(address_, "sync-user", "wrong", &why);
  ASSERT_TRUE(store);
  const StoreResult result = store->makeRoot();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message.find("wrong"), std::string::npos) << "no password in messages";
}

// The third lambda turns each parameter into a readable test-name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, RemoteStoreTest,
                         ::testing::Values(Backend::Folder, Backend::WebDav, Backend::Ftp),
                         [](const auto& info) {
                           switch (info.param) {
                             case Backend::Folder:
                               return "Folder";
                             case Backend::WebDav:
                               return "WebDav";
                             default:
                               return "Ftp";
                           }
                         });

TEST(SafeName, AcceptsOnlyPlainNames) {
  for (const char* good : {"blobs", "0000000000000001.batch", "a-b_c.d"})
    EXPECT_TRUE(isSafeName(good)) << good;
  // Refused: empty and dot names, path separators of both kinds, a leading dot, a space and
  // non-ASCII bytes.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", ".hidden", "a b", "\xc3\xa9"})
    EXPECT_FALSE(isSafeName(bad)) << bad;
}

// Refused: an empty address, an unknown scheme, credentials embedded in the URL and a port above
// 65535.
TEST(OpenRemoteStore, RefusesAddressesItCannotServe) {
  std::string why;
  EXPECT_FALSE(openRemoteStore("", "", "", &why));
  EXPECT_FALSE(openRemoteStore("gopher://x/y", "", "", &why));
  EXPECT_FALSE(openRemoteStore("ftp://user:pw@host/x", "", "", &why));
  EXPECT_FALSE(openRemoteStore("ftp://host:99999/x", "", "", &why));
}

}  // namespace
}  // namespace velmora::sync
