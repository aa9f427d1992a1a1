// Failures inside the library travel as DbError and become a negative result at the C boundary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora::common {

class DbError : public std::runtime_error {
 public:
  DbError(int32_t code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int32_t code() const { return code_; }

 private:
  int32_t code_;
};

// Maps an SQLite result code to one of the library's negative results.
int32_t resultFromSqlite(int sqlite_code);

}  // namespace velmora::common
