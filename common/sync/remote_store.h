// The remote side of sync: a small file store with three backends (a WebDAV server, an FTP
// server, a local folder). Paths are relative to the store's root, "/"-separated, and made only
// of the characters that isSafeName accepts, so no name read from a server can leave the root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::sync {

enum class StoreError {
  None,
  Address,   // the address names no backend, or one this platform lacks
  Connect,   // the server could not be reached or refused the login
  Missing,   // no such file or folder
  TooLarge,  // the file exceeds the cap the caller gave
  Failed,    // any other failure of the server or the folder
};

struct StoreResult {
  StoreError error = StoreError::None;
  std::string message;  // for diagnostics; never holds the password
  bool ok() const { return error == StoreError::None; }
};

class RemoteStore {
 public:
  virtual ~RemoteStore() = default;
  // Names of a folder's entries (files and folders). A folder that does not exist: Missing.
  virtual StoreResult list(const std::string& folder, std::vector<std::string>& names) = 0;
  // A whole file, at most maxBytes (0: no cap).
  virtual StoreResult get(const std::string& path, std::uint64_t maxBytes, std::string& body) = 0;
  // Writes the file under a temporary name beside it, then renames it into place, so a reader
  // sees either no file or the whole file.
  virtual StoreResult put(const std::string& path, const std::string& body) = 0;
  virtual StoreResult remove(const std::string& path) = 0;
  // Creates a folder (its parent must exist); an existing folder is success.
  virtual StoreResult makeFolder(const std::string& path) = 0;
  // Creates the root folder and the folders above it that the address names.
  virtual StoreResult makeRoot() = 0;
};

// Letters, digits, ".", "_" and "-", not starting with "." and at most 128 characters.
bool isSafeName(const std::string& name);

// The backend that the address asks for: "http://" and "https://" a WebDAV server, "ftp://" and
// "ftps://" (explicit TLS) an FTP server, "file://" or anything else a local folder path. Null
// with the reason in `why` when the address cannot be served.
std::unique_ptr<RemoteStore> openRemoteStore(const std::string& address, const std::string& user,
                                             const std::string& password, std::string* why);

// The backends, for the factory and the tests.
std::unique_ptr<RemoteStore> makeFolderStore(const std::string& root);
std::unique_ptr<RemoteStore> makeWebDavStore(const std::string& rootUrl, const std::string& user,
                                             const std::string& password);
std::unique_ptr<RemoteStore> makeFtpStore(const std::string& address, const std::string& user,
                                          const std::string& password, std::string* why);

}  // namespace velmora::sync
