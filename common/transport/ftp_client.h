// A small FTP client for the sync store: one logged-in session that lists, fetches, stores,
// renames, deletes and makes folders. Passive mode only. Natively it runs on libcurl (which also
// gives explicit TLS for ftps://), on Windows on WinINet (plain FTP only).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transport/transport.h"

namespace velmora::transport {

struct FtpTarget {
  std::string host;  // host name or address, no brackets
  int port = 21;
  bool tls = false;  // explicit TLS (AUTH TLS), required when set
  std::string user;  // "anonymous" when empty
  std::string password;
  std::chrono::milliseconds connectTimeout{15000};
  // Each operation as a whole; a stalled server cannot hold a caller longer.
  std::chrono::milliseconds totalTimeout{60000};
};

struct FtpResult {
  Error error = Error::None;
  int reply = 0;  // the last FTP reply code, 0 when none arrived
  std::string message;
  // Set when the server answered that the file or folder does not exist (a 550 on a fetch or a
  // listing).
  bool missing = false;
  bool ok() const { return error == Error::None; }
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;
  // Paths are absolute on the server ("/a/b"), with "/" separators; each call is independent.
  // Names of the entries of a folder (no "." or ".."), folders and files alike.
  virtual FtpResult list(const std::string& folder, std::vector<std::string>& names) = 0;
  // The whole file; more than maxBytes (0: no cap) fails with TooLarge.
  virtual FtpResult retrieve(const std::string& path, std::uint64_t maxBytes,
                             std::string& body) = 0;
  virtual FtpResult store(const std::string& path, const std::string& body) = 0;
  virtual FtpResult rename(const std::string& from, const std::string& to) = 0;
  virtual FtpResult remove(const std::string& path) = 0;
  // Creates the folder; an existing one counts as success.
  virtual FtpResult makeFolder(const std::string& path) = 0;
};

// A client for one server; null when the platform cannot serve the target (e.g. TLS on WinINet),
// with the reason in `why`.
std::unique_ptr<FtpClient> makeFtpClient(const FtpTarget& target, std::string* why);

}  // namespace velmora::transport
