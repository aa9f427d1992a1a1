// Real WebDAV and FTP servers on 127.0.0.1 for the sync tests: `rclone serve webdav` and
// Debian's pyftpdlib, each on a free port over a folder of its own, stopped with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velmora::sync::testing {

class LoopbackServer {
 public:
  enum class Kind { WebDav, Ftp };
  // Starts the server over `folder` (created when needed) and waits (bounded) until it accepts
  // connections. ok() tells whether that worked; why() what went wrong.
  LoopbackServer(Kind kind, std::filesystem::path folder, std::string user, std::string password);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  // "http://127.0.0.1:PORT" or "ftp://127.0.0.1:PORT".
  std::string address() const;
  // Ends the server at once (SIGKILL), as a crash would.
  void kill();
  // Starts it again on the same port and folder.
  bool restart();

 private:
  bool start();

  Kind kind_;
  std::filesystem::path folder_;
  std::string user_, password_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmora::sync::testing
