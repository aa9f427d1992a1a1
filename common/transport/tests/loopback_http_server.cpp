#include "loopback_http_server.h"

#include <chrono>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using socket_t = SOCKET;
static void closeSocket(socket_t s) {
  closesocket(s);
}
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using socket_t = int;
static void closeSocket(socket_t s) {
  close(s);
}
#endif

namespace velmora::testing {

LoopbackHttpServer::LoopbackHttpServer() {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop();
#ifdef _WIN32
  WSACleanup();
#endif
}

bool LoopbackHttpServer::start() {
  socket_t s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  // On failure the socket is closed and no thread starts, so port_ and listener_ keep their
  // earlier values.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(s, 16) != 0) {
    closeSocket(s);
    return false;
  }
  socklen_t length = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  listener_ = static_cast<std::intptr_t>(s);
  // The thread starts only after listener_ and port_ are set, so serve and url read finished
  // values.
  thread_ = std::thread([this] { serve(); });
  return true;
}

void LoopbackHttpServer::stop() {
  // Returns at once when start never succeeded or stop already ran, so the destructor can call it
  // unconditionally.
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
  // The listener is closed only after the join, so serve never polls a closed socket.
  closeSocket(static_cast<socket_t>(listener_));
}

void LoopbackHttpServer::set(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> LoopbackHttpServer::rawRequests() const {
  std::lock_guard lock(mutex_);
  return raw_;
}

// Waits up to 50 ms for the socket to become readable, so the loop sees `stopping_` soon.
static bool readable(socket_t s) {
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval timeout = {0, 50000};
  return select(0, &set, nullptr, nullptr, &timeout) > 0;
#else
  pollfd entry = {s, POLLIN, 0};
  return poll(&entry, 1, 50) > 0;
#endif
}

void LoopbackHttpServer::serve() {
  const socket_t listener = static_cast<socket_t>(listener_);
  while (!stopping_) {
    if (!readable(listener)) continue;
    socket_t client = accept(listener, nullptr, nullptr);
    // A failed accept is skipped and the loop polls again.
    if (client == static_cast<socket_t>(-1)) continue;
    // Connections are answered one at a time on this thread, so a stalling route holds up later
    // clients until stop.
    answer(static_cast<std::intptr_t>(client));
    closeSocket(client);
  }
}

void LoopbackHttpServer::answer(std::intptr_t handle) {
  const socket_t client = static_cast<socket_t>(handle);
  std::string head;
  char buffer[4096];
  // Reads until the blank line that ends the headers, 64 KiB of headers, a closed connection, or
  // stop.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
    if (!readable(client)) continue;
    const int got = static_cast<int>(recv(client, buffer, sizeof(buffer), 0));
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // Read the body too, so closing the connection never resets it under the client.
  std::size_t bodyLength = 0;
  for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
    const std::size_t at = head.find(name);
    // 17 is the length of the header name with its leading CRLF and colon, and stoul skips the
    // spaces before the number. Either spelling may match, and the later one wins.
    if (at != std::string::npos) bodyLength = std::stoul(head.substr(at + 17));
  }
  const std::size_t headEnd = head.find("\r\n\r\n");
  while (headEnd != std::string::npos && head.size() < headEnd + 4 + bodyLength && !stopping_) {
    if (!readable(client)) continue;
    const int got = static_cast<int>(recv(client, buffer, sizeof(buffer), 0));
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  const std::size_t firstSpace = head.find(' ');
  const std::size_t secondSpace = head.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
  // From "GET /a?x=1 HTTP/1.1" the target is "/a?x=1", and the route is looked up under "/a".
  const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  const std::string path = target.substr(0, target.find('?'));

  Route route;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(target);
    raw_.push_back(head);
    auto it = routes_.find(path);
    if (it != routes_.end()) {
      // The route is copied under the lock, so the reply is built and sent without holding mutex_.
      route = it->second;
      found = true;
    }
  }
  if (!found) route = Route{404, "not found", 0, false};
  // A stalling route never answers and keeps the connection open until stop.
  if (route.stall) {
    while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return;
  }
  // A nonzero announcedLength is sent in place of the real size. Announcing 100 with a 10-byte
  // body leaves the client waiting for 90 more bytes until the connection closes.
  const std::uint64_t length =
      route.announcedLength != 0 ? route.announcedLength : route.body.size();
  std::string response = "HTTP/1.1 " + std::to_string(route.status) +
                         " X\r\nContent-Length: " + std::to_string(length) +
                         "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                         route.body;
  std::size_t sent = 0;
  while (sent < response.size()) {
    const int put = static_cast<int>(
        send(client, response.data() + sent, static_cast<int>(response.size() - sent), 0));
    if (put <= 0) return;
    sent += static_cast<std::size_t>(put);
  }
#ifdef _WIN32
  // Ends the send side so the client sees the end of the response before the socket is closed.
  shutdown(client, SD_SEND);
#else
  shutdown(client, SHUT_WR);
#endif
}

}  // namespace velmora::testing
