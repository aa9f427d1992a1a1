/*
 * Creates the hidden first-run marker file and reports any failure with the system error code.
 */
#include "first_run.h"

#include <windows.h>

#include "diagnostics.h"

namespace velmora::host {

bool createFirstRunMarker(const std::wstring& flagPath) {
  // CREATE_NEW fails when the file already exists, so an existing marker is reported as an error
  // too.
  const HANDLE file = CreateFileW(flagPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    printDiagnostic("create flag file error, code = %d \r\n", static_cast<int>(GetLastError()));
    return false;
  }
  CloseHandle(file);
  return true;
}

}  // namespace velmora::host
