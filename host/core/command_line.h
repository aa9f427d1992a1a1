#pragma once

#include <string>
#include <vector>

namespace velmora::host {

// The UI program's entry arguments: every argument of the command line after the program path,
// split by the system's rules and converted to UTF-8. An argument that is not valid UTF-16
// becomes an empty string in its position; a command line that cannot be split gives no
// arguments.
std::vector<std::string> entryArgumentsFromCommandLine(const wchar_t* commandLine);

}  // namespace velmora::host
