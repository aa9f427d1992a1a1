// Two (or more) devices, each a data directory with its own database, and a store to sync them
// through: a local folder, a WebDAV server or an FTP server on loopback.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loopback_servers.h"
#include "test_db.h"

namespace velmora::sync::testing {

enum class Backend { Folder, WebDav, Ftp };
const char* backendName(Backend backend);

struct SyncReport {
  std::optional<std::string> text;
  int32_t type = 0;
  int32_t status = 0;
};

struct RunOutcome {
  int32_t started = 0;               // start_sync's result
  std::vector<SyncReport> reports;   // in order, the final one last
  int32_t finalStatus = 99;          // 99: no final report arrived in time
  std::vector<std::string> errors;   // names of status-2 reports
  std::vector<std::string> changed;  // "id:type" of item reports
};

class Device {
 public:
  Device();
  uint64_t db() const { return db_.handle(); }
  std::filesystem::path cardsDir() const { return db_.folder() / "cards"; }
  TestDb& testDb() { return db_; }

 private:
  TestDb db_;
};

// Runs start_sync and pumps the calling thread's loop until the final report (bounded).
RunOutcome syncOnce(uint64_t db, const std::string& address, const std::string& user,
                    const std::string& password);

class SyncStore {
 public:
  explicit SyncStore(Backend backend);
  bool ok() const { return !server_ || server_->ok(); }
  std::string why() const { return server_ ? server_->why() : std::string(); }
  // The address the host would pass (server joined with the folder path).
  std::string address() const;
  // The store's root folder on this machine's disk (what the server serves).
  std::filesystem::path root() const;
  LoopbackServer* server() { return server_.get(); }
  // Puts a file into the store behind the library's back (through the server when it keeps a
  // cache of its folder), making its folders first.
  void plant(const std::string& relative, const std::string& body);
  static constexpr const char* kUser = "velmora";
  static constexpr const char* kPassword = "p4ss word";

 private:
  Backend backend_;
  TempFolder temp_;
  std::unique_ptr<LoopbackServer> server_;
};

// Every file below the folder, as relative paths, sorted.
std::vector<std::string> filesBelow(const std::filesystem::path& folder);

}  // namespace velmora::sync::testing
