// The update functions of the C interface: argument checks, worker threads and the hand-back of
// completions to the calling thread.
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loop_post.h"
#include "move_update.h"
#include "update_key.h"
#include "update_service.h"
#include "utf8_path.h"
#include "velmora/update.h"

namespace {

using namespace velmora::update;

// Wall-clock seconds since the epoch, passed to the check and the download as the current time.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Null C strings become empty strings, so the request holds no null pointers.
std::string text(const char* value) {
  return value != nullptr ? std::string(value) : std::string();
}

// A set, non-empty VELMORA_UPDATE_URL overrides the built-in server address. It is read anew on
// each check.
std::string serverUrl() {
  const char* configured = std::getenv("VELMORA_UPDATE_URL");
  if (configured != nullptr && configured[0] != '\0') return configured;
  return std::string(updateServerDefault());
}

// Empty outcome strings reach the C caller as null, which is how a result without an address
// shows.
const char* orNull(const std::string& value) {
  return value.empty() ? nullptr : value.c_str();
}

// The asynchronous downloads by target path, so that a new one waits for the one before it and a
// cancel reaches every one that may still write there.
struct AsyncDownload {
  // Set by a cancel and passed to runDownload as its cancel flag.
  std::atomic<bool> cancelled{false};
  std::shared_future<void> previous;  // the download into the same target started before
  // Becomes ready when this download's thread has finished, so a later download into the same
  // target can wait on it.
  std::shared_future<void> ended;
};

struct Downloads {
  std::mutex mutex;
  // Holds the downloads of each target in start order. An entry is removed when its thread
  // finishes, and a target's key goes once its list is empty.
  std::map<std::string, std::vector<std::shared_ptr<AsyncDownload>>> byTarget;
};

Downloads& downloads() {
  static Downloads table;
  return table;
}

// Registers under the lock and chains the new download to the latest one for the same target, so
// downloads into one target run in start order. For example, with A running, B waits on A and C
// waits on B.
std::shared_ptr<AsyncDownload> startDownloadInto(const std::string& target,
                                                 std::future<void> ended) {
  auto download = std::make_shared<AsyncDownload>();
  download->ended = ended.share();
  std::lock_guard lock(downloads().mutex);
  auto& running = downloads().byTarget[target];
  if (!running.empty()) download->previous = running.back()->ended;
  running.push_back(download);
  return download;
}

// Erases by pointer identity. A target that is no longer in the table just returns.
void finishDownloadInto(const std::string& target, const std::shared_ptr<AsyncDownload>& download) {
  std::lock_guard lock(downloads().mutex);
  auto it = downloads().byTarget.find(target);
  if (it == downloads().byTarget.end()) return;
  std::erase(it->second, download);
  if (it->second.empty()) downloads().byTarget.erase(it);
}

// Flags every registered download for the target, both the running one and any still waiting. A
// download started after this call is not flagged.
void cancelDownloadsInto(const std::string& target) {
  std::lock_guard lock(downloads().mutex);
  auto it = downloads().byTarget.find(target);
  if (it == downloads().byTarget.end()) return;
  for (const auto& download : it->second) download->cancelled = true;
}

}  // namespace

extern "C" {

COMMON_API int check_app_update_async(const char* machine_id, int build, const char* platform,
                                      const char* os_version, const char* architecture,
                                      const char* data_directory, int installed, void* context,
                                      UpdateCheckCallback callback) {
  // machine_id, os_version and architecture may be null, since they become empty strings.
  // platform, data_directory and callback may not.
  if (callback == nullptr || platform == nullptr || data_directory == nullptr)
    return UPDATE_ERROR_ARGUMENT;
  CheckRequest request{serverUrl(),          text(machine_id), build,
                       text(platform),       text(os_version), text(architecture),
                       text(data_directory), installed != 0};
  // The completion is posted back to the calling thread's loop. Without such a loop the call is
  // refused before any thread starts.
  std::unique_ptr<LoopPost> loop = captureCallingLoop();
  if (!loop) return UPDATE_ERROR_ARGUMENT;
  // The detached worker owns the request and the loop handle. The callback runs later on the
  // calling thread during common_pump_callbacks, never inside this call.
  std::thread([request = std::move(request), loop = std::move(loop), context, callback]() mutable {
    auto transport = velmora::transport::makeTransport();
    CheckOutcome outcome = runUpdateCheck(request, *transport, updatePublicKey(), nowSeconds());
    loop->post([outcome = std::move(outcome), context, callback] {
      // The result's strings point into the captured outcome and stay valid only while the
      // callback runs.
      UpdateCheckResult result = {};
      result.build = outcome.build;
      result.url = orNull(outcome.url);
      result.version_id = orNull(outcome.versionId);
      result.name = orNull(outcome.name);
      result.sha256 = orNull(outcome.sha256);
      result.size = static_cast<int64_t>(outcome.size);
      result.expires = outcome.expires;
      result.message = outcome.message.c_str();
      result.code = outcome.code;
      callback(&result, context);
    });
  }).detach();
  return 1;
}

// The blocking form runs on the caller's thread, with no cancel flag and no entry in the table of
// asynchronous downloads.
COMMON_API int download_update(const char* url, const char* target, int portable) {
  if (url == nullptr || target == nullptr) return UPDATE_ERROR_ARGUMENT;
  auto transport = velmora::transport::makeTransport();
  return runDownload(url, target, portable != 0, *transport, updatePublicKey(), nowSeconds());
}

COMMON_API int download_update_async(const char* url, const char* target, int portable,
                                     void* context, DownloadUpdateCallback callback) {
  if (url == nullptr || target == nullptr || callback == nullptr) return UPDATE_ERROR_ARGUMENT;
  std::unique_ptr<LoopPost> loop = captureCallingLoop();
  if (!loop) return UPDATE_ERROR_ARGUMENT;
  std::promise<void> ended;
  // Registered before the thread starts, so a cancel issued right after this call already reaches
  // it.
  const std::shared_ptr<AsyncDownload> download = startDownloadInto(target, ended.get_future());
  std::thread([url = std::string(url), target = std::string(target), portable,
               loop = std::move(loop), context, callback, download,
               ended = std::move(ended)]() mutable {
    // Two downloads never write one file: this one starts when the one before it has ended.
    if (download->previous.valid()) download->previous.wait();
    auto transport = velmora::transport::makeTransport();
    const int code = runDownload(url, target, portable != 0, *transport, updatePublicKey(),
                                 nowSeconds(), nullptr, &download->cancelled);
    // Unregistered first and marked ended second, so a waiting download starts only after this one
    // has stopped writing and left the table.
    finishDownloadInto(target, download);
    ended.set_value();
    loop->post([code, context, callback] {
      DownloadUpdateResult result = {code, 0};
      callback(&result, context);
    });
  }).detach();
  return 1;
}

COMMON_API int cancel_download_update(const char* target) {
  if (target == nullptr) return UPDATE_ERROR_ARGUMENT;
  // Returns 1 even when nothing is registered for the target.
  cancelDownloadsInto(target);
  return 1;
}

COMMON_API int move_update(const char* package, const char* program_folder,
                           const char* old_folder) {
  if (package == nullptr || program_folder == nullptr || old_folder == nullptr)
    return UPDATE_ERROR_ARGUMENT;
  // Paths arrive as UTF-8 and are converted to native paths before the move.
  return moveUpdate(pathFromUtf8(package), pathFromUtf8(program_folder), pathFromUtf8(old_folder),
                    nullptr);
}

COMMON_API int common_pump_callbacks(int timeout_ms) {
  // Runs the completions posted to the calling thread's loop, waiting up to timeout_ms. The tests
  // expect 0 when none are queued.
  return pumpCallingLoop(timeout_ms);
}

}  // extern "C"

// These checks pin the offsets of url and code in UpdateCheckResult on 64-bit builds, and skip
// elsewhere.
static_assert(offsetof(UpdateCheckResult, url) == 8 || sizeof(void*) != 8);
static_assert(offsetof(UpdateCheckResult, code) == 64 || sizeof(void*) != 8);
