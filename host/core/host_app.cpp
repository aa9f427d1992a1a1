#include "host_app.h"

#include <objbase.h>

#include "command_line.h"
#include "data_paths.h"
#include "debug_console.h"
#include "diagnostics.h"
#include "first_run.h"
#include "module_path.h"
#include "single_instance.h"
#include "velmora/common.h"

namespace velmora::host {
namespace {

constexpr UINT kDisplayNameString = 200;

std::wstring loadDisplayName(HINSTANCE instance) {
  const wchar_t* text = nullptr;
  // With a zero buffer size the string table entry itself is returned, not a copy.
  const int length = LoadStringW(instance, kDisplayNameString, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return std::wstring(text, static_cast<size_t>(length));
}

void runMessageLoop() {
  MSG message;
  // GetMessageW answers -1 on failure; ending the loop then beats spinning on the error.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

void activateRunningInstance() {
  const std::wstring path = executablePath();
  if (path.empty()) return;
  const HWND window = FindWindowW(nullptr, path.c_str());
  if (window != nullptr) PostMessageW(window, kActivateMessage, 0, 0);
}

int runHost(HINSTANCE instance, const wchar_t* commandLine, const PrimaryWindowFactory& factory,
            void (*resyncEngineStreams)()) {
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  const DWORD mutexError = GetLastError();
  // Access denied means the mutex exists but belongs to an instance we may not open.
  if (mutex != nullptr ? mutexError == ERROR_ALREADY_EXISTS : mutexError == ERROR_ACCESS_DENIED) {
    activateRunningInstance();
    if (mutex != nullptr) CloseHandle(mutex);
    return 1;
  }

  const HWINEVENTHOOK foregroundHook = installForegroundHook();
  openDebugConsoleIfDebugging(resyncEngineStreams);

  // S_FALSE (already initialised) still counts as an initialisation that must be balanced; a
  // failed one must not be.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (com != S_OK) printDiagnostic("cannot init com.");

  HostConfig config;
  std::wstring flagPath;
  const bool firstRun = resolveDataPaths(config, flagPath);

  std::unique_ptr<HostPrimaryWindow> primary =
      factory(config, entryArgumentsFromCommandLine(commandLine));
  int exitCode = 1;
  if (primary && primary->create(loadDisplayName(instance))) {
    publishPrimaryWindow(primary.get());
    primary->setQuitOnClose(true);
    if (firstRun) {
      primary->openGuideWindow([flagPath] { createFirstRunMarker(flagPath); });
    }
    runMessageLoop();
    exitCode = 0;
  }

  // Tear-down. Everything that may still call the storage library, hold COM objects or answer a
  // second instance goes first: the hook and the windows (with their drivers), then the
  // database, then COM, and the mutex last, so a new instance starts only once this one is gone.
  removeForegroundHook(foregroundHook);
  publishPrimaryWindow(nullptr);
  primary.reset();
  if (config.database != 0) close_database(config.database);
  if (SUCCEEDED(com)) CoUninitialize();
  if (mutex != nullptr) {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  return exitCode;
}

}  // namespace velmora::host
