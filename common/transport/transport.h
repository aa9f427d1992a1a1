// A small blocking transfer interface: one request, its response body streamed to a sink.
//
// The update check and download use it for HTTP(S) GET; the sync code can add its WebDAV verbs
// through `method`, `headers` and `body`. Natively it runs on libcurl, on Windows on WinINet, so
// no caller sees a platform header.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::transport {

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";
  std::string url;  // http:// or https:// only
  std::vector<Header> headers;
  std::string body;  // sent as is when not empty
  std::string user;  // basic authentication when not empty
  std::string password;
  std::chrono::milliseconds connectTimeout{15000};
  // The whole transfer, connection included; a stalled server cannot hold a caller longer.
  std::chrono::milliseconds totalTimeout{60000};
  // Largest body accepted; 0 means no cap. A larger body aborts the transfer with TooLarge.
  std::uint64_t maxBytes = 0;
};

enum class Error {
  None,
  BadUrl,     // not an http(s) address, or one that does not parse
  Connect,    // name lookup, connection or TLS failure
  Timeout,    // connect or total timeout reached
  TooLarge,   // the body exceeds maxBytes
  Aborted,    // the sink refused data
  Truncated,  // the connection ended before the announced length
  Failed,     // anything else
};

struct Response {
  Error error = Error::None;
  int status = 0;  // HTTP status of the final response, 0 when none arrived
  std::uint64_t received = 0;
  std::string message;  // diagnostic text for logs

  bool ok() const { return error == Error::None && status >= 200 && status < 300; }
};

// Receives the body in pieces; answering false aborts the transfer (Error::Aborted).
using Sink = std::function<bool(const char* data, std::size_t size)>;

class Transport {
 public:
  virtual ~Transport() = default;
  // Blocks until the transfer ends. Safe to call from several threads on separate objects.
  virtual Response perform(const Request& request, const Sink& sink) = 0;
};

// The platform's transport: libcurl natively, WinINet on Windows.
std::unique_ptr<Transport> makeTransport();

// "http" or "https" addresses only: the schemes every backend supports.
bool isHttpUrl(const std::string& url);

const char* errorName(Error error);

}  // namespace velmora::transport
