#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "text_util.h"

namespace velmora::host {

std::vector<std::string> entryArgumentsFromCommandLine(const wchar_t* commandLine) {
  std::vector<std::string> arguments;
  if (commandLine == nullptr) return arguments;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
  if (argv == nullptr) return arguments;
  // An argument that is not valid UTF-16 keeps its place, empty.
  for (int i = 1; i < count; ++i) arguments.push_back(strictUtf16ToUtf8(argv[i]).value_or(""));
  LocalFree(argv);
  return arguments;
}

}  // namespace velmora::host
