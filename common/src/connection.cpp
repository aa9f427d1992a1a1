/*
 * Wraps one SQLite connection and its statements. Opening registers the gram tokenizer, and any
 * failure becomes a DbError whose code comes from resultFromSqlite. prepare hands out a Statement
 * that either borrows a statement from the cache, keyed by SQL text, or owns a freshly prepared
 * one. The Statement destructor resets a borrowed statement so the cache can hand it out again, or
 * finalizes an owned one. The Connection destructor finalizes every cached statement, so no
 * Statement may outlive its Connection.
 */
#include "connection.h"

#include "db_error.h"
#include "gram_tokenizer.h"
#include "velmora/common.h"

namespace velmora::common {

int32_t resultFromSqlite(int sqlite_code) {
  // Extended result codes, enabled at open, keep the primary code in the low byte, so
  // SQLITE_BUSY_SNAPSHOT maps to COMMON_ERR_BUSY just as SQLITE_BUSY does.
  switch (sqlite_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return COMMON_ERR_BUSY;
    case SQLITE_NOMEM:
      return COMMON_ERR_INTERNAL;
    case SQLITE_CONSTRAINT:
      return COMMON_ERR_REFUSED;
    default:
      return COMMON_ERR_DATABASE;
  }
}

namespace {

// Statement texts vary only with the shape of a query (which filters, how many tags), so the
// cache stays far below this; past it, statements are prepared for one use.
constexpr size_t kMaxCachedStatements = 256;

// With a handle, the connection's own last message is more specific than the generic text for the
// code.
[[noreturn]] void fail(sqlite3* db, int rc, const char* what) {
  throw DbError(resultFromSqlite(rc),
                std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

Connection::Connection(const std::string& path) {
  int rc = sqlite3_open_v2(
      path.c_str(), &db_,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still leave a handle, so its message is read before the handle is closed.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DbError(resultFromSqlite(rc), "open " + path + ": " + message);
  }
  rc = registerGramTokenizer(db_);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw DbError(resultFromSqlite(rc), "open " + path + ": no keyword index");
  }
}

Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

Statement Connection::prepare(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    // A busy statement is still being stepped by a caller further up the stack, and resetting it
    // would cut off that caller's rows, so a fresh one is prepared instead.
    if (!sqlite3_stmt_busy(it->second)) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return Statement(it->second, false);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "prepare");
  // A busy cached entry keeps its slot, and past the cap nothing more is cached; either way the
  // new statement is owned and finalized when the Statement ends.
  if (it == cache_.end() && cache_.size() < kMaxCachedStatements) {
    cache_.emplace(std::string(sql), stmt);
    return Statement(stmt, false);
  }
  return Statement(stmt, true);
}

void Connection::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw DbError(resultFromSqlite(rc), text);
  }
}

int64_t Connection::lastInsertRowid() const {
  return sqlite3_last_insert_rowid(db_);
}
int Connection::changes() const {
  return sqlite3_changes(db_);
}

Statement::~Statement() {
  if (!stmt_) return;
  if (owned_) {
    sqlite3_finalize(stmt_);
  } else {
    // Leaving a borrowed statement reset and unbound makes it not busy, so the next prepare of the
    // same text reuses it.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away right after the
// call.
Statement& Statement::bind(int index, const char* text) {
  if (text)
    sqlite3_bind_text(stmt_, index, text, -1, SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

Statement& Statement::bind(int index, const std::optional<int64_t>& value) {
  return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindBlob(int index, const void* data, size_t length) {
  if (data)
    sqlite3_bind_blob64(stmt_, index, data, length, SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::bindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(stmt_), rc, "step");
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::getInt(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string_view Statement::viewText(int column) const {
  // Text is fetched before its byte count, in the order SQLite documents; NULL yields an empty
  // view, so NULL and empty text look alike here.
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string Statement::getText(int column) const {
  return std::string(viewText(column));
}

std::optional<std::string> Statement::getOptText(int column) const {
  if (isNull(column)) return std::nullopt;
  return getText(column);
}

std::optional<int64_t> Statement::getOptInt(int column) const {
  if (isNull(column)) return std::nullopt;
  return getInt(column);
}

std::string Statement::getBlob(int column) const {
  // NULL and a zero-length blob both come back empty; blobIsNull tells them apart.
  const void* data = sqlite3_column_blob(stmt_, column);
  int length = sqlite3_column_bytes(stmt_, column);
  if (!data || length <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

}  // namespace velmora::common
