/*
 * Answers the updater's questions about this Windows machine: machine facts (id, native processor
 * architecture, OS version), whether a file's signature passes WinVerifyTrust, a hidden launch of
 * a program, and the running executable's path. The methods share no state.
 */
#include <windows.h>
// After windows.h, which they need.
#include <softpub.h>
#include <wintrust.h>

#include <cstdio>

#include "core/module_path.h"
#include "smbios_machine_id.h"
#include "update_host.h"

namespace velmora::host {

MachineFacts Win32UpdateSystem::machineFacts() {
  MachineFacts facts;
  facts.machineId = readMachineId().value_or("");
  SYSTEM_INFO info = {};
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case 9:
      facts.arch = "x64";
      break;
    case 0:
      facts.arch = "x86";
      break;
    case 6:
      facts.arch = "ia64";
      break;
    case 5:
      facts.arch = "arm";
      break;
    case 12:
      facts.arch = "arm64";
      break;
    default:
      break;
  }
  const DWORD version = GetVersion();
  // The low byte is the major version, the next byte the minor, and the high word the build when
  // the top bit is clear; e.g. 0x1DB10106 gives "6.1.7601".
  const unsigned major = version & 0xFF;
  const unsigned minor = (version >> 8) & 0xFF;
  const unsigned build = (version & 0x80000000u) == 0 ? (version >> 16) & 0xFFFF : 0;
  char text[50];
  std::snprintf(text, sizeof(text), "%u.%u.%u", major, minor, build);
  facts.osVersion = text;
  return facts;
}

bool Win32UpdateSystem::verifyCodeSignature(const std::filesystem::path& file) {
  const std::wstring path = file.wstring();
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof(fileInfo);
  fileInfo.pcwszFilePath = path.c_str();
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  // Verify opens state that the second, closing call releases; only the first call's status
  // decides the result.
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return status == ERROR_SUCCESS;
}

bool Win32UpdateSystem::startHidden(const std::filesystem::path& program) {
  const std::wstring path = program.wstring();
  // Quoted so a path with spaces stays one argument; CreateProcessW may write into this buffer,
  // hence the mutable data().
  std::wstring line = L"\"" + path + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  // The child is not waited for: true means only that it started.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::filesystem::path Win32UpdateSystem::executablePath() {
  return std::filesystem::path(host::executablePath());
}

}  // namespace velmora::host
