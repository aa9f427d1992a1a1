// The C boundary: finds the database of a handle and turns every failure into a negative result.
#pragma once

#include <new>

#include "db_error.h"
#include "handle_table.h"
#include "velmora/common.h"

namespace velmora::common {

// Runs `body(Database&)` for an open handle and answers its result; no exception leaves here.
template <typename Fn>
int32_t guarded(uint64_t handle, Fn&& body) noexcept {
  try {
    std::shared_ptr<Database> db = findHandle(handle);
    if (!db) return COMMON_ERR_HANDLE;
    return body(*db);
  } catch (const DbError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return COMMON_ERR_INTERNAL;
  } catch (...) {
    return COMMON_ERR_INTERNAL;
  }
}

// Throws the failure `code` (used inside a transaction so that it rolls back).
[[noreturn]] inline void refuse(int32_t code, const char* what) {
  throw DbError(code, what);
}

}  // namespace velmora::common
