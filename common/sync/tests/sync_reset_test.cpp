// Forgetting the sync state while a run hangs in a request to a server that never answers: the
// call returns at once (the caller's loop must not wait for the network), and the state is
// forgotten once the cancelled run has wound down, before the next run starts.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "sync_fixture.h"
#include "velmora/common.h"
#include "velmora/sync.h"

namespace velmora::sync::testing {
namespace {

using namespace std::chrono_literals;

// Takes connections into its backlog and never answers; closing it resets them.
class SilentServer {
 public:
  SilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::listen(socket_, 8) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~SilentServer() { close(); }
  void close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }
  int port = 0;

 private:
  int socket_ = -1;
};

void onProgress(const char*, int32_t, int32_t status, void* context) {
  if (status == SYNC_STATUS_START) *static_cast<bool*>(context) = true;
}

TEST(SyncReset, DuringAStalledRunReturnsAtOnceAndTakesEffectWhenTheRunHasEnded) {
  Device device;
  SyncStore store(Backend::Folder);
  insertText(device.db(), "kept");
  ASSERT_EQ(syncOnce(device.db(), store.address(), "", "").finalStatus, SYNC_STATUS_FINISH);
  ASSERT_GT(last_sync_time(device.db()), 0);

  SilentServer server;
  ASSERT_NE(server.port, 0);
  bool started = false;
  const std::string address = "http://127.0.0.1:" + std::to_string(server.port) + "/store";
  ASSERT_EQ(start_sync(device.db(), address.c_str(), "u", "p", &started, &onProgress), 1);
  for (int i = 0; i < 100 && !started; ++i) common_pump_callbacks(50);
  ASSERT_TRUE(started);

  auto removal =
      std::async(std::launch::async, [&] { return remove_sync_state(device.db(), nullptr); });
  ASSERT_EQ(removal.wait_for(5s), std::future_status::ready) << "the call waited for the server";
  EXPECT_EQ(removal.get(), 1);

  // The run's request fails once the server is gone; its worker then forgets the state.
  server.close();
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (last_sync_time(device.db()) != 0 && std::chrono::steady_clock::now() < deadline) {
    common_pump_callbacks(50);
  }
  EXPECT_EQ(last_sync_time(device.db()), 0);
  // And the next run sends everything again, without a duplicate.
  EXPECT_EQ(syncOnce(device.db(), store.address(), "", "").finalStatus, SYNC_STATUS_FINISH);
  EXPECT_EQ(listCards(device.db(), nullptr, 0, 0).items.size(), 1u);
  EXPECT_GT(last_sync_time(device.db()), 0);
}

}  // namespace
}  // namespace velmora::sync::testing
