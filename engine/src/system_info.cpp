// Process-wide queries of the engine's C interface: monitor DPI and the output streams.
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "velmora/engine/engine.h"

extern "C" {

VELMORA_ENGINE_API unsigned VelmoraGetDpiForMonitor(void* monitor) {
  // Per-monitor DPI exists from Windows 8.1 on; look it up so the engine still loads before that.
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  if (monitor != nullptr) {
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
      auto fn = reinterpret_cast<GetDpiForMonitorFn>(
          reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
      UINT x = 0;
      UINT y = 0;
      const bool ok = fn != nullptr && SUCCEEDED(fn(static_cast<HMONITOR>(monitor), 0, &x, &y));
      FreeLibrary(shcore);
      if (ok && x != 0) return x;
    }
  }
  unsigned dpi = 96;
  if (HDC screen = GetDC(nullptr)) {
    const int logical = GetDeviceCaps(screen, LOGPIXELSX);
    if (logical > 0) dpi = static_cast<unsigned>(logical);
    ReleaseDC(nullptr, screen);
  }
  return dpi;
}

VELMORA_ENGINE_API void VelmoraEngineResyncOutputStreams(void) {
  // The C streams are the runtime's, shared with the host, which has just reopened them; the C++
  // streams of this module sit on top of them and only need their error state cleared.
  std::fflush(stdout);
  std::fflush(stderr);
  std::ios_base::sync_with_stdio(true);
  for (std::ostream* s : {&std::cout, &std::cerr, &std::clog}) s->clear();
  for (std::wostream* s : {&std::wcout, &std::wcerr, &std::wclog}) s->clear();
}

}  // extern "C"
