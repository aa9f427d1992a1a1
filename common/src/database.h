// One open database file: a pool of connections (one per concurrent caller) and the in-process
// writer lock that keeps write transactions from waiting on each other inside SQLite.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection.h"
#include "row_hints.h"

namespace velmora::common {

class Database {
 public:
  // Opens the file, sets the pragmas and brings the schema up to date; throws DbError.
  explicit Database(std::string path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }
  // Where the rows of the cards listed last are.
  RowHints& rowHints() { return rowHints_; }

  // Runs `body` inside a read transaction (one consistent snapshot) on a pooled connection.
  template <typename Fn>
  auto read(Fn&& body) {
    Lease lease(*this);
    Transaction tx(*lease, "BEGIN");
    if constexpr (std::is_void_v<decltype(body(*lease))>) {
      body(*lease);
      tx.commit();
    } else {
      auto result = body(*lease);
      tx.commit();
      return result;
    }
  }

  // Runs `body` inside a write transaction; a throw rolls everything back.
  template <typename Fn>
  auto write(Fn&& body) {
    std::lock_guard writer(writer_);
    Lease lease(*this);
    Transaction tx(*lease, "BEGIN IMMEDIATE");
    if constexpr (std::is_void_v<decltype(body(*lease))>) {
      body(*lease);
      tx.commit();
    } else {
      auto result = body(*lease);
      tx.commit();
      return result;
    }
  }

 private:
  class Lease {
   public:
    explicit Lease(Database& db);
    ~Lease();
    Connection& operator*() { return *conn_; }

   private:
    Database& db_;
    std::unique_ptr<Connection> conn_;
  };

  class Transaction {
   public:
    Transaction(Connection& conn, const char* begin);
    ~Transaction();
    void commit();

   private:
    Connection& conn_;
    bool open_ = true;
  };

  std::unique_ptr<Connection> openConnection();

  std::string path_;
  std::mutex writer_;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  RowHints rowHints_;
};

}  // namespace velmora::common
