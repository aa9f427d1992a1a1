// The process-wide table of open databases. Handles are never reused; a call holds a shared
// reference for its duration, so closing a handle while another thread uses it is safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database.h"

namespace velmora::common {

// Opens a database and answers its new handle; throws DbError when it cannot be opened.
uint64_t openHandle(const std::string& path);
// The most recently opened handle that is still open, or 0.
uint64_t currentHandle();
// Removes the handle; false when it was not open.
bool closeHandle(uint64_t handle);
// The database of an open handle, or null.
std::shared_ptr<Database> findHandle(uint64_t handle);

}  // namespace velmora::common
