// The update check and the download as plain functions over a transport, a key and a clock, so
// tests run them against a loopback server with their own key.
#pragma once

#include <atomic>

#include <cstdint>
#include <string>
#include <string_view>

#include "transport/transport.h"

namespace velmora::update {

struct CheckRequest {
  std::string serverUrl;  // manifest address, without our query
  std::string machineId;
  int build = 0;
  std::string platform;
  std::string osVersion;
  std::string arch;
  std::string dataDirectory;
  bool installed = false;
};

struct CheckOutcome {
  int code = 0;  // UPDATE_CODE_* or UPDATE_ERROR_*
  std::string message;
  std::string url;  // download address when code > 0
  std::string versionId;
  std::string name;
  std::string sha256;
  std::uint64_t size = 0;
  std::int64_t expires = 0;
  int build = 0;
};

// Names of the files that a check leaves in the data directory.
inline constexpr const char* kVersionFile = ".version";
inline constexpr const char* kManifestFile = ".update.manifest";
inline constexpr std::uint64_t kManifestCap = 1 << 20;

// Fetches, verifies and evaluates the manifest. With an update described (code > 0) ".version"
// and ".update.manifest" are written; with nothing newer both are removed; after a failure both
// stay as they were.
CheckOutcome runUpdateCheck(const CheckRequest& request, transport::Transport& transport,
                            std::string_view publicKeyPem, std::int64_t now);

// download_update's work (see velmora/update.h). A set `cancelled` ends the transfer at its next
// piece, as a failed one.
int runDownload(const std::string& url, const std::string& target, bool portable,
                transport::Transport& transport, std::string_view publicKeyPem, std::int64_t now,
                std::string* error = nullptr, const std::atomic<bool>* cancelled = nullptr);

// The address the check asks: the server URL with the machine description as query.
std::string checkAddress(const CheckRequest& request);

}  // namespace velmora::update
