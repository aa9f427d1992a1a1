// A timestamped trace of the steps between a hotkey and the frame it shows, for finding where
// the time goes. Off unless VELMORA_TRACE_FILE names a file: each mark then appends one line,
// "<milliseconds of the performance counter> <pid> <what>", to it. The counter is shared by every
// process, so the host's, the engine's and a measuring program's marks line up. Header-only so
// that velmora.exe, engine.dll and the measurement each write the same way; include it only in
// the few sources that mark, it brings windows.h.
#pragma once

#include <windows.h>

#include <cstdio>

namespace velmora::trace {

// The file named by VELMORA_TRACE_FILE, or false when there is none.
inline bool traceFile(wchar_t (&path)[MAX_PATH]) {
  const DWORD n = GetEnvironmentVariableW(L"VELMORA_TRACE_FILE", path, MAX_PATH);
  return n > 0 && n < MAX_PATH;
}

inline bool enabled() {
  wchar_t path[MAX_PATH];
  return traceFile(path);
}

// Appends one line for `what` (ASCII) when the trace is on.
inline void mark(const char* what) {
  wchar_t path[MAX_PATH];
  if (!traceFile(path)) return;
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  char line[256];
  const int length = std::snprintf(
      line, sizeof line, "%.3f %lu %s\n",
      static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart),
      GetCurrentProcessId(), what);
  if (length <= 0) return;
  const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  const DWORD size = length < static_cast<int>(sizeof line) ? static_cast<DWORD>(length)
                                                            : static_cast<DWORD>(sizeof line - 1);
  WriteFile(file, line, size, &written, nullptr);
  CloseHandle(file);
}

}  // namespace velmora::trace
