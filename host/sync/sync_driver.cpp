/*
 * Schedules sync runs for one database and turns their reports into window traffic. applySync
 * reads the settings section, cancels a live run, then either starts a SyncData at once or arms
 * the window's one-shot sync timer. A SyncData passes itself as context to the library's
 * startSync, and the library's progress callback comes back through onProgress to the driver's
 * onItem (console line and pasteboard notice) or onStatus (last status and window event). A status
 * of zero or below reaches endRun, which re-arms the interval captured at start and destroys the
 * run; running() reports whether syncDriver_ is set.
 */
#include "sync_driver.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace velmora::host {
namespace {

// Used when the settings give no sync_path or an empty one, and by syncRunAddress for an empty
// folder path.
constexpr const char* kDefaultFolder = "Tandrel";
// The largest delay a window timer takes (about 24.8 days); longer intervals wait that long.
constexpr std::int64_t kMaxTimerMs = 0x7FFFFFFF;

// Returns a pointer to the value rather than a copy, or null when the key is absent; it is valid
// only while the section is.
const std::string* find(const SyncSection& section, const char* key) {
  auto it = section.find(key);
  return it == section.end() ? nullptr : &it->second;
}

}  // namespace

// ---- SyncData --------------------------------------------------------------------------------

SyncData::SyncData(uint64_t database, std::string address, std::string user, std::string password,
                   StatusHandler status, ItemHandler item, const SyncLibrary& library)
    : database_(database),
      address_(std::move(address)),
      user_(std::move(user)),
      password_(std::move(password)),
      status_(std::move(status)),
      item_(std::move(item)),
      library_(library) {}

SyncData::~SyncData() = default;

int32_t SyncData::start() {
  return library_.startSync(database_, address_.c_str(), user_.c_str(), password_.c_str(), this,
                            &SyncData::onProgress);
}

// Picks the handler from the report's shape: a non-null text with a type of 0 or above is an item,
// anything else (a null text, or type -1) is a status report carrying its possibly null text.
void SyncData::onProgress(const char* text, int32_t type, int32_t status, void* context) {
  auto* self = static_cast<SyncData*>(context);
  // The handlers may delete this object: nothing of it is touched after them.
  if (text != nullptr && type >= 0) {
    // A local copy of the handler is called, so the closure being run still exists even if the
    // handler ends the run and deletes this object.
    ItemHandler item = self->item_;
    item(text, type);
  } else {
    StatusHandler handler = self->status_;
    handler(status, text);
  }
}

// ---- settings --------------------------------------------------------------------------------

SyncInterval parseSyncInterval(const std::string& text) {
  SyncInterval out;
  // Splits at the first dot: "5.min" gives "5" and "min". Without a dot the whole text is both
  // number and unit, so "30" matches no unit and keeps factor 1; so does an unknown unit like
  // "sec".
  const std::size_t dot = text.find('.');
  const std::string number = dot == std::string::npos ? text : text.substr(0, dot);
  const std::string unit = dot == std::string::npos ? text : text.substr(dot + 1);
  std::int64_t factor = 1;
  if (unit == "d")
    factor = 86400;
  else if (unit == "hour")
    factor = 3600;
  else if (unit == "min")
    factor = 60;
  try {
    out.seconds = factor * static_cast<std::int64_t>(std::stoi(number));
  } catch (const std::invalid_argument& e) {
    // A number text that stoi cannot read, such as "abc", or one beyond int gives zero seconds and
    // a console line with the exception's message.
    out.console = std::string("std::invalid_argument::what(): ") + e.what() + "\n";
    out.seconds = 0;
  } catch (const std::out_of_range& e) {
    out.console = std::string("std::out_of_range::what(): ") + e.what() + "\n";
    out.seconds = 0;
  }
  // In 64 bits, then clamped: "30.d" must not wrap around into a short or negative delay.
  const std::int64_t ms = out.seconds > 0 ? out.seconds * 1000 : 0;
  // A negative number also ends at 0 ms while seconds keeps its negative value; "30.d" is
  // 2,592,000,000 ms, so it becomes 0x7FFFFFFF.
  out.milliseconds = static_cast<std::uint32_t>(ms > kMaxTimerMs ? kMaxTimerMs : ms);
  return out;
}

std::string syncRunAddress(const std::string& server, const std::string& folderPath) {
  std::string address = server;
  if (!address.empty() && address.back() == '/') address.pop_back();
  if (folderPath.empty()) return address + "/" + kDefaultFolder;
  if (folderPath[0] == '/') return address + folderPath;
  return address + "/" + folderPath;
}

// ---- SyncDriver ------------------------------------------------------------------------------

SyncDriver::SyncDriver(SyncWindow& window, uint64_t database, SyncLibrary library)
    : window_(window), database_(database), library_(library) {}

SyncDriver::~SyncDriver() {
  shutdown();
}

void SyncDriver::shutdown() {
  if (syncDriver_) {
    library_.stopSync(database_);
    syncDriver_.reset();
  }
}

void SyncDriver::applySync(const SyncSection& section, bool startNow) {
  // Without a native window nothing changes: the timer is not even killed and no run starts.
  if (!window_.hasNativeWindow()) return;
  window_.killSyncTimer();

  const std::string* method = find(section, "sync_method");
  const std::string* onLaunchText = find(section, "sync_on_launch");
  const bool onLaunch = onLaunchText != nullptr && *onLaunchText == "true";

  const std::string* url = find(section, "sync_url");
  // A missing sync_url, or missing login for a server method, returns with the timer already
  // killed and any live run left running.
  if (url == nullptr) return;
  const std::string* pathText = find(section, "sync_path");
  const std::string folderPath =
      pathText == nullptr || pathText->empty() ? kDefaultFolder : *pathText;
  // A local folder has no login: only a server method needs the user and the password.
  const bool folderMethod = method != nullptr && *method == "file";
  const std::string* user = find(section, "sync_user");
  const std::string* password = find(section, "sync_password");
  if (!folderMethod && (user == nullptr || password == nullptr)) return;

  SyncInterval interval;
  const std::string* enabled = find(section, "enable_sync_duration");
  const std::string* duration = find(section, "sync_duration");
  if (enabled != nullptr && *enabled == "true" && duration != nullptr) {
    interval = parseSyncInterval(*duration);
    if (interval.console) window_.console(*interval.console);
  }

  if (syncDriver_) {
    library_.stopSync(database_);
    // The library reports nothing more for a stopped run: end it here, so the status does not
    // stay at "syncing" and the pages see the run is over.
    syncDriver_.reset();
    lastSyncStatus_ = -1;
    window_.sendWindowEvent("syncDataCancel");
  }

  const std::uint32_t intervalMs = interval.milliseconds;
  if (startNow) {
    // The handlers capture this driver, which owns the run, and this call's interval, so the run's
    // end re-arms with the settings it started with.
    auto run = std::make_unique<SyncData>(
        database_, syncRunAddress(*url, folderPath), user ? *user : std::string(),
        password ? *password : std::string(),
        [this, intervalMs](int32_t status, const char* text) {
          onStatus(status, text, intervalMs);
        },
        [this](const char* id, int32_t type) { onItem(id, type); }, library_);
    syncDriver_ = std::move(run);
    const int32_t started = syncDriver_->start();
    // A result of zero or below is a failed start; COMMON_ERR_BUSY becomes ResourceLocked, any
    // other LocalDataError. With busy and "30": events syncData:ResourceLocked, syncDataCancel,
    // last status -1, timer armed at 30000 ms.
    if (started <= 0) {
      // No report will come for a run that did not start: end it as a failed one.
      onStatus(2, started == COMMON_ERR_BUSY ? "ResourceLocked" : "LocalDataError", intervalMs);
      onStatus(-1, nullptr, intervalMs);
    }
    return;
  }
  // The 2000 ms launch delay takes precedence over the interval; with neither, the timer stays
  // killed.
  if (intervalMs > 0 || onLaunch) window_.armSyncTimer(onLaunch ? 2000u : intervalMs);
}

void SyncDriver::onItem(const char* id, int32_t type) {
  char line[512];
  std::snprintf(line, sizeof line, "action => %s, %d \r\n", id, static_cast<int>(type));
  window_.console(line);
  std::string notice = id;
  // Type 1 appends :tag, type 2 :app, any other type leaves the bare id; "42" with type 1 gives
  // "42:tag".
  if (type == 1)
    notice += ":tag";
  else if (type == 2)
    notice += ":app";
  window_.sendPasteboardNotice(notice);
}

void SyncDriver::onStatus(int32_t status, const char* text, std::uint32_t intervalMs) {
  lastSyncStatus_ = status;
  // Below 0 cancels, 0 finishes, 1 starts and any higher status is a plain report; a text adds a
  // colon suffix, so 2 with "ServiceError" gives "syncData:ServiceError".
  std::string event = status < 0    ? "syncDataCancel"
                      : status == 0 ? "syncDataFinish"
                      : status == 1 ? "syncDataStart"
                                    : "syncData";
  if (text != nullptr) event += std::string(":") + text;
  window_.sendWindowEvent(event);
  // Only 0 or below ends the run; a status of 2 keeps it live.
  if (status <= 0) endRun(intervalMs);
}

void SyncDriver::endRun(std::uint32_t intervalMs) {
  // Resetting here may delete the SyncData whose onProgress is still on the stack in this very
  // call.
  if (intervalMs > 0) window_.armSyncTimer(intervalMs);
  syncDriver_.reset();
}

void SyncDriver::removeSyncState(const std::string& dataDirectory) {
  // Clearing the state cancels a running run, which then reports nothing more.
  if (syncDriver_) {
    syncDriver_.reset();
    lastSyncStatus_ = -1;
    window_.sendWindowEvent("syncDataCancel");
  }
  library_.removeSyncState(database_, dataDirectory.c_str());
}

int64_t SyncDriver::lastSyncTime() const {
  return library_.lastSyncTime(database_);
}

}  // namespace velmora::host
