/*
 * Formats a printf-style message to standard output and flushes it right after.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace velmora::host {

void printDiagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}

}  // namespace velmora::host
