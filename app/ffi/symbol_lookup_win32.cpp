// The one place of the UI program that talks to the Windows loader.
#include <windows.h>

#include "ffi/symbol_lookup.h"

namespace velmora::app {

SymbolLookup processSymbolLookup() {
  return [](const char* name, std::string& error) -> void* {
    // The host linked the storage library at load time; it is found, never loaded, here.
    HMODULE module = GetModuleHandleW(L"common.dll");
    if (!module) {
      error =
          "common.dll is not loaded in this process (error " + std::to_string(GetLastError()) + ")";
      return nullptr;
    }
    FARPROC address = GetProcAddress(module, name);
    if (!address) {
      error = std::string("common.dll exports no ") + name + " (error " +
              std::to_string(GetLastError()) + ")";
      return nullptr;
    }
    return reinterpret_cast<void*>(address);
  };
}

}  // namespace velmora::app
