#include "database.h"

#include "db_error.h"
#include "schema.h"

namespace velmora::common {

namespace {

// Connections beyond this many idle ones are closed when they are handed back.
constexpr size_t kMaxIdleConnections = 4;
// How long a call waits for a lock held by another process before it gives up.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Database::Database(std::string path) : path_(std::move(path)) {
  auto conn = openConnection();
  // WAL lets readers go on while one writer commits; it is a property of the file.
  // (A file system without shared memory keeps its old mode; the database is still usable.)
  conn->exec("PRAGMA journal_mode=WAL");
  {
    std::lock_guard writer(writer_);
    migrate(*conn);
  }
  idle_.push_back(std::move(conn));
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::openConnection() {
  auto conn = std::make_unique<Connection>(path_);
  sqlite3_busy_timeout(conn->raw(), kBusyTimeoutMs);
  conn->exec("PRAGMA foreign_keys=ON");
  conn->exec("PRAGMA synchronous=NORMAL");
  return conn;
}

Database::Lease::Lease(Database& db) : db_(db) {
  {
    std::lock_guard lock(db_.pool_mutex_);
    if (!db_.idle_.empty()) {
      conn_ = std::move(db_.idle_.back());
      db_.idle_.pop_back();
    }
  }
  if (!conn_) conn_ = db_.openConnection();
}

Database::Lease::~Lease() {
  std::lock_guard lock(db_.pool_mutex_);
  if (db_.idle_.size() < kMaxIdleConnections) db_.idle_.push_back(std::move(conn_));
}

Database::Transaction::Transaction(Connection& conn, const char* begin) : conn_(conn) {
  conn_.exec(begin);
}

Database::Transaction::~Transaction() {
  if (open_) sqlite3_exec(conn_.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit() {
  conn_.exec("COMMIT");
  open_ = false;
}

}  // namespace velmora::common
