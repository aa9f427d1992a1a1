#pragma once

#include <functional>
#include <string>

namespace velmora::app {

// Finds an exported function by name: its address, or null with `error` saying why.
using SymbolLookup = std::function<void*(const char* name, std::string& error)>;

// Looks among the running process's symbols: on Windows in the storage library module that the host
// loaded (no library file is opened), elsewhere in the process's global symbols.
SymbolLookup processSymbolLookup();

}  // namespace velmora::app
