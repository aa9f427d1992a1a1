// open_database and close_database.
#include <cstdio>
#include <cstdlib>

#include "api_guard.h"

using namespace velmora::common;

// A null path returns currentHandle(). Any exception gives 0, and its message reaches stderr only
// when VELMORA_COMMON_DEBUG is set.
extern "C" COMMON_API uint64_t open_database(const char* path) {
  try {
    if (!path) return currentHandle();
    return openHandle(path);
  } catch (const std::exception& e) {
    if (std::getenv("VELMORA_COMMON_DEBUG")) std::fprintf(stderr, "open_database: %s\n", e.what());
    return 0;
  } catch (...) {
    return 0;
  }
}

// Unknown handles give COMMON_ERR_HANDLE; an exception gives COMMON_ERR_INTERNAL.
extern "C" COMMON_API int32_t close_database(uint64_t db) {
  try {
    return closeHandle(db) ? COMMON_OK : COMMON_ERR_HANDLE;
  } catch (...) {
    return COMMON_ERR_INTERNAL;
  }
}
