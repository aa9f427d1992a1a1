/*
 * Searches the process's global symbols with dlsym, clearing dlerror first so a reported reason
 * belongs to this lookup.
 */
#include <dlfcn.h>

#include "ffi/symbol_lookup.h"

namespace velmora::app {

SymbolLookup processSymbolLookup() {
  return [](const char* name, std::string& error) -> void* {
    dlerror();
    void* address = dlsym(RTLD_DEFAULT, name);
    if (!address) {
      const char* why = dlerror();
      error = why ? why : std::string("symbol not found: ") + name;
    }
    return address;
  };
}

}  // namespace velmora::app
