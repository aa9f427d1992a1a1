/*
 * Starts real WebDAV or FTP server processes on loopback ports for tests, and waits until they
 * accept connections. Each LoopbackServer picks a free port once at construction and keeps it, so
 * kill followed by restart brings the server back at the same address. The server process is
 * killed and reaped by kill, the destructor, or a failed start. TempFolder provides a randomly
 * named folder that is removed with the object.
 */
#include "loopback_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

// Handed to posix_spawn so the server inherits the test's environment.
extern char** environ;

namespace velmora::sync::testing {
namespace {

// Binding to port 0 lets the kernel choose a port; the socket is closed before returning, and 0 is
// returned when bind fails.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// A connection succeeds only once the server is listening on the port.
bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

LoopbackServer::LoopbackServer(Kind kind, std::filesystem::path folder, std::string user,
                               std::string password)
    : kind_(kind),
      folder_(std::move(folder)),
      user_(std::move(user)),
      password_(std::move(password)) {
  std::filesystem::create_directories(folder_);
  // The port is kept for the object's lifetime, so restart reuses it.
  port_ = freePort();
  start();
}

LoopbackServer::~LoopbackServer() {
  kill();
}

std::string LoopbackServer::address() const {
  return std::string(kind_ == Kind::WebDav ? "http" : "ftp") +
         "://127.0.0.1:" + std::to_string(port_);
}

bool LoopbackServer::start() {
  std::vector<std::string> args;
  const std::string port = std::to_string(port_);
  if (kind_ == Kind::WebDav) {
    args = {"/usr/bin/rclone",   "serve",    "webdav",    "--addr",
            "127.0.0.1:" + port, "--user",   user_,       "--pass",
            password_,           "--config", "/dev/null", folder_.string()};
  } else {
    // Debian's own interpreter: its pyftpdlib module is not in another Python on PATH.
    args = {"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", port, "-w", "-d",
            folder_.string(),   "-u", user_,       "-P", password_};
  }
  std::vector<char*> argv;
  // The pointers refer into args, which outlives the posix_spawn call.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server's stdout and stderr go to /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    why_ = "cannot start " + args[0];
    return false;
  }
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (accepts(port_)) return true;
    int status = 0;
    // A reaped child means the server exited before listening, so polling stops at once instead of
    // waiting out the 20 seconds.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why_ = args[0] + " ended at start";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  kill();
  why_ = args[0] + " did not accept connections in time";
  return false;
}

// pid_ is -1 after any kill or failed start, so repeated calls and the destructor do nothing.
void LoopbackServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // Waiting reaps the killed process before pid_ is cleared.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool LoopbackServer::restart() {
  kill();
  return start();
}

// Two random numbers in the name keep parallel test runs from sharing a folder.
TempFolder::TempFolder() {
  std::random_device device;
  path_ = std::filesystem::temp_directory_path() /
          ("velmora-sync-" + std::to_string(device()) + "-" + std::to_string(device()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmora::sync::testing
