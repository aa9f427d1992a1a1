// The host's sync driver: decides when a sync run starts (timer 2 of the primary window, or at
// once on request), starts it through the storage library and turns its reports into window
// events and data-changed notices. Talks to its window through SyncWindow only, so it runs and is
// tested without a primary window; no Win32 here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "velmora/common.h"

namespace velmora::host {

// What the driver needs of the primary window.
class SyncWindow {
 public:
  virtual ~SyncWindow() = default;
  virtual bool hasNativeWindow() const = 0;
  // A window event of the primary window (also copied to an open preferences window).
  virtual void sendWindowEvent(const std::string& event) = 0;
  // A data-changed notice on the primary window's pasteboard event channel.
  virtual void sendPasteboardNotice(const std::string& notice) = 0;
  virtual void armSyncTimer(std::uint32_t milliseconds) = 0;  // timer 2, fires once
  virtual void killSyncTimer() = 0;
  // A line for the debug console (written only when the host has one).
  virtual void console(const std::string& line) = 0;
};

// The storage library's sync functions (the real ones by default; tests may stand in).
struct SyncLibrary {
  int32_t (*startSync)(uint64_t, const char*, const char*, const char*, void*,
                       SyncProgressCallback) = &start_sync;
  int32_t (*stopSync)(uint64_t) = &stop_sync;
  int32_t (*removeSyncState)(uint64_t, const char*) = &remove_sync_state;
  int64_t (*lastSyncTime)(uint64_t) = &last_sync_time;
};

using SyncSection = std::map<std::string, std::string>;

// One run, from its start until its final report.
class SyncData {
 public:
  using StatusHandler = std::function<void(int32_t status, const char* text)>;
  using ItemHandler = std::function<void(const char* id, int32_t type)>;

  SyncData(uint64_t database, std::string address, std::string user, std::string password,
           StatusHandler status, ItemHandler item, const SyncLibrary& library);
  virtual ~SyncData();
  SyncData(const SyncData&) = delete;
  SyncData& operator=(const SyncData&) = delete;

  // start_sync's result.
  int32_t start();
  const std::string& address() const { return address_; }

 private:
  static void onProgress(const char* text, int32_t type, int32_t status, void* context);

  uint64_t database_;
  std::string address_;
  std::string user_;
  std::string password_;  // handed to the library only; never logged
  StatusHandler status_;
  ItemHandler item_;
  const SyncLibrary& library_;
};

// The run interval that a `sync_duration` text gives.
struct SyncInterval {
  std::int64_t seconds = 0;
  std::uint32_t milliseconds = 0;      // for the timer, clamped to what a timer accepts
  std::optional<std::string> console;  // the console line of a text that is no number
};
SyncInterval parseSyncInterval(const std::string& text);

// The server address joined with the folder path ("Tandrel" when missing or empty).
std::string syncRunAddress(const std::string& server, const std::string& folderPath);

class SyncDriver {
 public:
  SyncDriver(SyncWindow& window, uint64_t database, SyncLibrary library = {});
  // Stops a running run first, so no report reaches a deleted driver.
  ~SyncDriver();
  SyncDriver(const SyncDriver&) = delete;
  SyncDriver& operator=(const SyncDriver&) = delete;

  // Reschedules sync from the "sync" section; with startNow a run starts at once.
  void applySync(const SyncSection& section, bool startNow);
  // The window channel's removeSyncState (data directory in UTF-8).
  void removeSyncState(const std::string& dataDirectory);
  int32_t lastSyncStatus() const { return lastSyncStatus_; }  // syncDataStatus
  int64_t lastSyncTime() const;                               // getLastSyncTime, seconds
  bool running() const { return syncDriver_ != nullptr; }
  // Stops the run (the host calls it before it closes the database).
  void shutdown();

 private:
  void onStatus(int32_t status, const char* text, std::uint32_t intervalMs);
  void onItem(const char* id, int32_t type);
  void endRun(std::uint32_t intervalMs);

  SyncWindow& window_;
  uint64_t database_;
  SyncLibrary library_;
  std::unique_ptr<SyncData> syncDriver_;
  int32_t lastSyncStatus_ = 0;
};

}  // namespace velmora::host
