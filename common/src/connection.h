// One SQLite connection with a cache of prepared statements.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::common {

class Statement;

class Connection {
 public:
  // Opens (or creates) the file; throws DbError on failure.
  explicit Connection(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A cached prepared statement for `sql` (text is the cache key). When the cached one is in use
  // further up the stack, a fresh one is prepared and finalised after use.
  Statement prepare(std::string_view sql);
  // Runs statements without parameters (schema, pragmas, transaction control).
  void exec(const char* sql);
  int64_t lastInsertRowid() const;
  int changes() const;
  sqlite3* raw() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

// A borrowed prepared statement; resets itself when it goes out of scope, so no statement stays
// open past the code that used it.
class Statement {
 public:
  Statement(sqlite3_stmt* stmt, bool owned) : stmt_(stmt), owned_(owned) {}
  ~Statement();
  Statement(Statement&& other) noexcept : stmt_(other.stmt_), owned_(other.owned_) {
    other.stmt_ = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  // Binding; index is 1-based. A null text or an empty optional binds SQL NULL.
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, const char* text);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::optional<std::string>& text);
  Statement& bind(int index, const std::optional<int64_t>& value);
  Statement& bindBlob(int index, const void* data, size_t length);
  Statement& bindNull(int index);

  // Steps once: true while a row is available, false when done. Throws DbError on failure.
  bool step();
  // Steps to the end (for statements without result rows).
  void run();

  bool isNull(int column) const;
  int64_t getInt(int column) const;
  std::string getText(int column) const;
  std::optional<std::string> getOptText(int column) const;
  std::optional<int64_t> getOptInt(int column) const;
  std::string getBlob(int column) const;  // bytes as a string; empty when NULL
  bool blobIsNull(int column) const { return isNull(column); }
  // A view of the text of the current row, valid until the next step.
  std::string_view viewText(int column) const;

 private:
  sqlite3_stmt* stmt_;
  bool owned_;
};

}  // namespace velmora::common
