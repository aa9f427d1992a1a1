#pragma once

// Host diagnostics go to standard output: the debug console when one was opened, else wherever
// the process's output points. Flushed at once so a crash loses nothing.
namespace velmora::host {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void printDiagnostic(const char* format, ...);

}  // namespace velmora::host
