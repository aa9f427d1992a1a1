// The sync functions of the C interface: one run per database on a worker thread, its reports
// handed back to the caller's loop, and the guarantee that nothing is reported once the run was
// stopped or its database closed.
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "api_guard.h"
#include "loop_post.h"
#include "sync_run.h"
#include "sync_schema.h"
#include "velmora/common.h"
#include "velmora/sync.h"

namespace velmora::sync {
namespace {

struct Report {
  bool hasText = false;
  std::string text;
  int32_t type = -1;
  int32_t status = 0;
};

// One run's hand-back. A LoopPost carries one task; each delivery, which runs on the caller's
// thread, captures the next one there, so the worker can always post again.
struct RunState {
  uint64_t handle = 0;
  void* context = nullptr;
  SyncProgressCallback callback = nullptr;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};  // the final report is on its way
  std::mutex mutex;                // guards reports, token, finished and resetWhenDone
  bool finished = false;           // the run writes nothing more
  bool resetWhenDone = false;      // remove_sync_state came while the worker still ran
  std::deque<Report> reports;
  std::unique_ptr<update::LoopPost> token;
  std::shared_future<void> done;
};

void deliver(const std::shared_ptr<RunState>& state);

void post(const std::shared_ptr<RunState>& state, Report report) {
  std::unique_ptr<update::LoopPost> token;
  {
    std::lock_guard lock(state->mutex);
    state->reports.push_back(std::move(report));
    token = std::move(state->token);
  }
  if (token) token->post([state] { deliver(state); });
}

void deliver(const std::shared_ptr<RunState>& state) {
  std::unique_ptr<update::LoopPost> next = update::captureCallingLoop();
  std::deque<Report> reports;
  {
    std::lock_guard lock(state->mutex);
    reports.swap(state->reports);
  }
  for (const Report& r : reports) {
    // Checked before each report: the callback itself may stop the run or close the database.
    if (state->cancelled.load() || !common::findHandle(state->handle)) break;
    state->callback(r.hasText ? r.text.c_str() : nullptr, r.type, r.status, state->context);
  }
  bool more = false;
  {
    std::lock_guard lock(state->mutex);
    more = !state->reports.empty();
    if (!more) state->token = std::move(next);
  }
  if (more && next) next->post([state] { deliver(state); });
}

// The runs by database handle (process-wide, as the handle table is).
struct Runs {
  std::mutex mutex;
  std::map<uint64_t, std::shared_ptr<RunState>> active;
};

Runs& runs() {
  static Runs table;
  return table;
}

void resetState(common::Database& database) {
  database.write([](common::Connection& conn) {
    ensureSyncSchema(conn);
    resetSyncState(conn);
  });
}

// Cancels the handle's run; answers it (or null) so a caller can wait for its worker.
std::shared_ptr<RunState> cancelRun(uint64_t handle) {
  std::lock_guard lock(runs().mutex);
  auto it = runs().active.find(handle);
  if (it == runs().active.end()) return nullptr;
  it->second->cancelled = true;
  return it->second;
}

}  // namespace
}  // namespace velmora::sync

using velmora::sync::Report;
using velmora::sync::RunState;

COMMON_API int32_t start_sync(uint64_t db, const char* address, const char* user,
                              const char* password, void* context, SyncProgressCallback callback) {
  using namespace velmora;
  try {
    std::shared_ptr<common::Database> database = common::findHandle(db);
    if (!database) return COMMON_ERR_HANDLE;
    if (address == nullptr || address[0] == '\0' || callback == nullptr) return COMMON_ERR_ARGUMENT;
    auto state = std::make_shared<RunState>();
    state->handle = db;
    state->context = context;
    state->callback = callback;
    state->token = update::captureCallingLoop();
    if (!state->token) return COMMON_ERR_INTERNAL;

    std::shared_future<void> previous;
    {
      std::lock_guard lock(sync::runs().mutex);
      auto& slot = sync::runs().active[db];
      if (slot) {
        if (!slot->ended && !slot->cancelled) return COMMON_ERR_BUSY;
        previous = slot->done;  // a run still winding down: this one waits for it
      }
      std::promise<void> promise;
      state->done = promise.get_future().share();
      slot = state;
      std::thread([state, database, previous, promise = std::move(promise),
                   address = std::string(address), user = std::string(user ? user : ""),
                   password = std::string(password ? password : "")]() mutable {
        if (previous.valid()) previous.wait();
        sync::post(state, Report{false, {}, -1, SYNC_STATUS_START});
        bool failed = false;
        sync::RunHooks hooks;
        hooks.cancelled = [&] {
          return state->cancelled.load() || !common::findHandle(state->handle);
        };
        hooks.changed = [&](const std::string& uid, sync::Kind kind) {
          sync::post(state, Report{true, uid, static_cast<int32_t>(kind), SYNC_STATUS_START});
        };
        hooks.failed = [&](const char* name) {
          failed = true;
          sync::post(state, Report{true, name, -1, SYNC_STATUS_ERROR});
        };
        bool clean = false;
        try {
          clean = sync::runSync(*database, address, user, password, hooks);
        } catch (...) {
          hooks.failed("LocalDataError");
        }
        // The run writes nothing more. A reset asked for while it ran happens now, before the
        // final report and before a later run of the database may start.
        bool reset = false;
        {
          std::lock_guard lock(state->mutex);
          state->finished = true;
          reset = state->resetWhenDone;
        }
        if (reset) {
          try {
            sync::resetState(*database);
          } catch (...) {
          }
        }
        state->ended = true;
        sync::post(
            state,
            Report{false, {}, -1, clean && !failed ? SYNC_STATUS_FINISH : SYNC_STATUS_CANCEL});
        database.reset();
        promise.set_value();
      }).detach();
    }
    return COMMON_OK;
  } catch (...) {
    return COMMON_ERR_INTERNAL;
  }
}

COMMON_API int32_t stop_sync(uint64_t db) {
  using namespace velmora;
  if (!common::findHandle(db)) return COMMON_ERR_HANDLE;
  sync::cancelRun(db);
  return COMMON_OK;
}

COMMON_API int32_t remove_sync_state(uint64_t db, const char* data_directory) {
  using namespace velmora;
  (void)data_directory;  // the state lives in the database file itself
  if (!common::findHandle(db)) return COMMON_ERR_HANDLE;
  // The run must not write stale state after the reset, and the caller must not wait for a run
  // that may be stuck in a network request: a worker still running resets once it has ended.
  if (auto run = sync::cancelRun(db)) {
    std::lock_guard lock(run->mutex);
    if (!run->finished) {
      run->resetWhenDone = true;
      return COMMON_OK;
    }
  }
  return common::guarded(db, [](common::Database& database) {
    sync::resetState(database);
    return COMMON_OK;
  });
}

COMMON_API int64_t last_sync_time(uint64_t db) {
  using namespace velmora;
  try {
    std::shared_ptr<common::Database> database = common::findHandle(db);
    if (!database) return 0;
    return database->read([](common::Connection& conn) -> int64_t {
      auto exists =
          conn.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_meta'");
      if (!exists.step()) return 0;
      return sync::metaInt(conn, "last_sync");
    });
  } catch (...) {
    return 0;
  }
}
