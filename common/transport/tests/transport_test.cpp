/*
 * Tests the platform transport against a loopback HTTP server started fresh for each test. The
 * fixture installs fixed routes: a small body, a large body, one that announces more bytes than it
 * sends, a 404, and one that never answers. A helper sends a GET and gathers the streamed body.
 * Each test then checks how `Response` reports success, a failure, a timeout, a sink abort, or a
 * custom verb with headers and a body.
 */
#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "transport/transport.h"

namespace velmora::transport {
namespace {

using velmora::testing::LoopbackHttpServer;
using velmora::testing::Route;

// Each test gets its own server and transport, so routes and recorded requests never carry over
// between tests.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    server.set("/small", Route{200, "hello world", 0, false});
    server.set("/big", Route{200, std::string(100000, 'x'), 0, false});
    // Announces 5000 bytes but sends only the 9 of "only part", so the transfer must end as
    // Truncated.
    server.set("/cut", Route{200, "only part", 5000, false});
    server.set("/missing", Route{404, "nope", 0, false});
    server.set("/hang", Route{200, "", 0, true});
  }

  // The cap of 0 means no cap. The body pointer is optional, and the sink always accepts data, so
  // only transport errors end a transfer early.
  Response get(const std::string& url, std::uint64_t cap = 0, std::string* body = nullptr,
               std::chrono::milliseconds total = std::chrono::milliseconds(10000)) {
    Request request;
    request.url = url;
    request.maxBytes = cap;
    request.totalTimeout = total;
    std::string sink;
    auto response = transport->perform(request, [&](const char* data, std::size_t size) {
      sink.append(data, size);
      return true;
    });
    if (body != nullptr) *body = sink;
    return response;
  }

  LoopbackHttpServer server;
  std::unique_ptr<Transport> transport = makeTransport();
};

TEST_F(TransportTest, StreamsBodyAndStatus) {
  std::string body;
  const auto response = get(server.url("/small?x=1"), 0, &body);
  EXPECT_TRUE(response.ok()) << response.message;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(body, "hello world");
  // "hello world" is 11 bytes, and `received` counts body bytes only.
  EXPECT_EQ(response.received, 11u);
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().back(), "/small?x=1");

  // The cap equals the body size of 100000, which is allowed because only a body above the cap
  // fails.
  const auto big = get(server.url("/big"), 100000, &body);
  EXPECT_TRUE(big.ok()) << big.message;
  EXPECT_EQ(body.size(), 100000u);
}

struct FailureCase {
  const char* name;
  std::string path;  // empty: use `url` as is
  std::string url;
  std::uint64_t cap;
  Error error;
  int status;
};

TEST_F(TransportTest, ReportsEachFailure) {
  // A status of -1 skips the status check. The 404 case has no transport error, yet `ok()` is
  // false because the status is outside 200–299. The cap of 99999 is one byte below the
  // 100000-byte body.
  const FailureCase cases[] = {
      {"http error", "/missing", "", 0, Error::None, 404},
      {"over the cap", "/big", "", 99999, Error::TooLarge, -1},
      {"cut short", "/cut", "", 0, Error::Truncated, -1},
      {"not http", "", "ftp://127.0.0.1/x", 0, Error::BadUrl, -1},
      {"no scheme", "", "127.0.0.1/x", 0, Error::BadUrl, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto response = get(c.path.empty() ? c.url : server.url(c.path), c.cap);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.error, c.error) << errorName(response.error) << " " << response.message;
    if (c.status >= 0) {
      EXPECT_EQ(response.status, c.status);
    }
  }
}

TEST_F(TransportTest, RefusedConnectionIsAConnectError) {
  LoopbackHttpServer closed;
  ASSERT_TRUE(closed.start());
  const std::string url = closed.url("/x");
  // The URL is taken before stopping, so it names a port with nothing listening. Only some error
  // is required, since backends may map a refused connection differently.
  closed.stop();  // the port is now closed
  const auto response = get(url);
  EXPECT_NE(response.error, Error::None);
  EXPECT_FALSE(response.ok());
}

TEST_F(TransportTest, HangingServerEndsWithTimeout) {
  // A total budget of 1500 ms against a route that never answers must end as Timeout, not as a
  // connect or truncation error.
  const auto response = get(server.url("/hang"), 0, nullptr, std::chrono::milliseconds(1500));
  EXPECT_EQ(response.error, Error::Timeout) << errorName(response.error) << " " << response.message;
}

TEST_F(TransportTest, SinkCanAbort) {
  Request request;
  request.url = server.url("/big");
  // The sink refuses the very first piece, so the transfer stops with Aborted.
  const auto response = transport->perform(request, [](const char*, std::size_t) { return false; });
  EXPECT_EQ(response.error, Error::Aborted);
}

}  // namespace
}  // namespace velmora::transport

namespace velmora::transport {
namespace {

TEST_F(TransportTest, SendsCustomVerbsHeadersAndBodies) {
  server.set("/dav/", Route{207, "<multistatus/>", 0, false});
  Request request;
  request.method = "PROPFIND";
  request.url = server.url("/dav/");
  request.headers.push_back({"Depth", "1"});
  request.body = "<propfind/>";
  std::string body;
  const auto response = transport->perform(request, [&](const char* data, std::size_t size) {
    body.append(data, size);
    return true;
  });
  EXPECT_EQ(response.status, 207) << response.message;
  EXPECT_EQ(body, "<multistatus/>");
  ASSERT_FALSE(server.rawRequests().empty());
  const std::string raw = server.rawRequests().back();
  // `rfind` with a start of 0 matches only at position 0, so this checks that the raw request
  // begins with the verb line.
  EXPECT_EQ(raw.rfind("PROPFIND /dav/ HTTP/1.1\r\n", 0), 0u) << raw;
  EXPECT_NE(raw.find("\r\nDepth: 1\r\n"), std::string::npos) << raw;
  // "<propfind/>" is 11 characters, so the request body must be the last bytes the server
  // received.
  EXPECT_EQ(raw.substr(raw.size() - 11), "<propfind/>") << raw;
}

}  // namespace
}  // namespace velmora::transport
