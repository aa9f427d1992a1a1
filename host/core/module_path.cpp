#include "module_path.h"

#include <windows.h>

namespace velmora::host {

std::wstring executablePath() {
  // The usual path fits the first buffer; a longer one is read whole rather than cut, since a
  // cut path would name another file (and another window title).
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      return path;
    }
    if (size >= 32768) return {};
    path.resize(size * 2);
  }
}

std::wstring executableFolder() {
  std::wstring path = executablePath();
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  path.resize(slash);
  return path;
}

}  // namespace velmora::host
