// A tiny HTTP/1.1 server on 127.0.0.1 for tests: serves fixed bodies by path, can announce a
// longer body than it sends (a cut download) and remembers the request targets it saw.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

struct Route {
  int status = 200;
  std::string body;
  // Content-Length to announce; 0 means the body's size. A larger value cuts the transfer.
  std::uint64_t announcedLength = 0;
  // Never answer (until the server stops): a server that hangs.
  bool stall = false;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // False when no socket could be bound.
  bool start();
  void stop();

  void set(const std::string& path, Route route);
  std::string url(const std::string& path) const;
  int port() const { return port_; }
  // Request targets (path and query) in arrival order.
  std::vector<std::string> requests() const;
  // Whole requests (head and body) in arrival order.
  std::vector<std::string> rawRequests() const;

 private:
  void serve();
  void answer(std::intptr_t client);

  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> raw_;
  std::intptr_t listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace velmora::testing
